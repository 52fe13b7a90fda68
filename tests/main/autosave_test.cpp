#include <gtest/gtest.h>

#include "einstellungen/sprache.h"
#include "main/app.h"
#include "main/autosave.h"

using namespace main;
using namespace std::chrono_literals;

namespace {

struct Autosave : testing::Test {
    App app;
    Zeitpunkt t0 = Zeitpunkt{} + 100s;
    int gespeichert = 0;
    std::optional<std::string> fehler;

    void SetUp() override {
        einstellungen::ENGLISCH.store(false);
        app.speichere = [this](const Settings&) -> gemein::Erfolg {
            ++gespeichert;
            if (fehler) return gemein::fehler(*fehler);
            return {};
        };
    }
};

}  // namespace

TEST_F(Autosave, DreiAenderungenInEinerHalbenSekundeGebenEineSpeicherung) {
    EXPECT_FALSE(speichere_nach_pause(app, t0));  // clean: nothing pending, no repaint
    app.einstellungen.modell = "a";
    EXPECT_TRUE(speichere_nach_pause(app, t0));
    app.einstellungen.modell = "b";
    EXPECT_TRUE(speichere_nach_pause(app, t0 + 200ms));
    app.einstellungen.parallel = 2;
    EXPECT_TRUE(speichere_nach_pause(app, t0 + 500ms));
    EXPECT_TRUE(speichere_nach_pause(app, t0 + 1199ms));  // 0.699 s after the last change
    EXPECT_EQ(gespeichert, 0);
    EXPECT_FALSE(speichere_nach_pause(app, t0 + 1200ms));
    EXPECT_EQ(gespeichert, 1);
    EXPECT_FALSE(speichere_nach_pause(app, t0 + 5s));
    EXPECT_EQ(gespeichert, 1);
    EXPECT_FALSE(app.status_fehler);
}

TEST_F(Autosave, FehlschlagStehtInDerStatuszeileUndWirdNichtWiederholt) {
    fehler = "Permission denied (os error 13)";
    app.einstellungen.dunkel = true;
    speichere_nach_pause(app, t0);
    EXPECT_TRUE(speichere_nach_pause(app, t0 + 700ms));  // one more frame shows the message
    EXPECT_EQ(gespeichert, 1);
    EXPECT_TRUE(app.status_fehler);
    EXPECT_EQ(app.status, "Einstellungen nicht gespeichert: Permission denied (os error 13)");
    EXPECT_FALSE(speichere_nach_pause(app, t0 + 3s));
    EXPECT_EQ(gespeichert, 1);
    // The next change saves again.
    app.einstellungen.dunkel = false;
    speichere_nach_pause(app, t0 + 4s);
    speichere_nach_pause(app, t0 + 5s);
    EXPECT_EQ(gespeichert, 2);
}

TEST_F(Autosave, SchliessenVorAblaufDerPauseSpeichertDieAenderung) {
    app.einstellungen.eigene_regeln = "Rechnungen immer mit Betrag";
    speichere_nach_pause(app, t0);
    app.beim_schliessen();
    EXPECT_EQ(gespeichert, 1);

    // A change made in the very last frame, not yet even detected, is saved as well.
    App zweite;
    zweite.speichere = app.speichere;
    zweite.einstellungen.modell = "x";
    zweite.beim_schliessen();
    EXPECT_EQ(gespeichert, 2);
}

TEST_F(Autosave, SchliessenOhneAenderungSpeichertNichts) {
    app.einstellungen.modell = "a";
    speichere_nach_pause(app, t0);
    speichere_nach_pause(app, t0 + 1s);
    ASSERT_EQ(gespeichert, 1);
    app.beim_schliessen();
    EXPECT_EQ(gespeichert, 1);
}
