// The rename and settings screens inside the whole frame update: edits reach the settings and
// are saved by the autosave, and the dispatcher answers the analyse button.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "hilfe_gui/bildschirm.h"
#include "main/app.h"
#include "stil/thema.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct Bildschirmapp : testing::Test {
    guitest::Bildschirm b;
    main::App app;
    main::Rahmen rahmen;
    main::Zeitpunkt jetzt = main::Zeitpunkt{} + 1000s;
    std::vector<Settings> gespeichert;
    guitest::Zeichnung zeichne = [this] {
        rahmen.neu_zeichnen = false;
        app.update(rahmen);
    };

    void SetUp() override {
        b.eigene_fenster = true;
        einstellungen::ENGLISCH = false;
        stil::DUNKEL = 0;
        stil::setze_thema(b.kontext);
        app.uhr = [this] { return jetzt; };
        app.speichere = [this](const Settings& s) -> gemein::Erfolg {
            gespeichert.push_back(s);
            return {};
        };
    }
    void TearDown() override { einstellungen::ENGLISCH = false; }
    void tippe_in(std::string_view hinweis, std::string_view text) {
        b.bild(zeichne);
        ASSERT_TRUE(b.klicke(hinweis, zeichne)) << hinweis << "\n" << b.alles();
        b.tippe(text, zeichne);
    }
    void warte_und_zeichne(std::chrono::milliseconds zeit) {
        jetzt += zeit;
        b.bild(zeichne);
    }
};

TEST_F(Bildschirmapp, EingabenAufDerEinstellungsseiteWerdenGespeichert) {
    app.seite = main::Seite::Einstellungen;
    tippe_in("MM", "AB");
    tippe_in("Max Mustermann", " Anna Beispiel ");
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Hinzufügen", zeichne, 0));
    ASSERT_EQ(app.einstellungen.personen.size(), 1u);
    EXPECT_TRUE(gespeichert.empty());
    warte_und_zeichne(300ms);
    EXPECT_TRUE(gespeichert.empty());
    EXPECT_TRUE(rahmen.neu_zeichnen);  // a save is pending
    warte_und_zeichne(800ms);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].personen, (std::vector<einstellungen::Paar>{{"AB", "Anna Beispiel"}}));
    warte_und_zeichne(2s);
    EXPECT_EQ(gespeichert.size(), 1u);
}

TEST_F(Bildschirmapp, ModellwahlAufDerUmbenennseiteWirdGespeichert) {
    app.seite = main::Seite::Umbenennen;
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Mittel – empfohlen", zeichne));
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Sehr hoch", zeichne));
    b.bild(zeichne);
    warte_und_zeichne(1s);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].aufwand, einstellungen::Aufwand::XHigh);
}

TEST_F(Bildschirmapp, AnalysierenOhneDokumenteMeldetEsInDerStatuszeile) {
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "post" / "notiz.txt", "x");
    app.seite = main::Seite::Umbenennen;
    {
        std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
        app.umbenennen.vorschlaege->wert = {ui::umbenennen::neuer_vorschlag("/alt/20250101_000000.pdf")};
    }
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    EXPECT_EQ(app.status, "Nichts gewählt.");
    EXPECT_TRUE(app.status_fehler);
    EXPECT_FALSE(app.umbenennen.job);

    app.umbenennen.ordner = {t / "post"};
    b.bilder(30, zeichne);
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    EXPECT_EQ(app.status, "In den Ordnern liegen keine Dokumente (PDF, Word, Bild).");
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("In den Ordnern liegen keine Dokumente (PDF, Word, Bild)."));
    // The old list stays.
    std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
    ASSERT_EQ(app.umbenennen.vorschlaege->wert.size(), 1u);
    EXPECT_EQ(app.umbenennen.vorschlaege->wert[0].pfad, "/alt/20250101_000000.pdf");
}

}  // namespace
