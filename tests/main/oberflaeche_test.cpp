// The per-frame update in a GUI context without window: panels, navigation, theme toggle,
// status line, drops and the repaint wish, driven by simulated input.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "claude/verbrauch.h"
#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "hilfe_gui/bildschirm.h"
#include "main/app.h"
#include "main/autosave.h"
#include "plattform/ablage.h"
#include "stil/symbole.h"
#include "stil/thema.h"

using namespace main;
using namespace std::chrono_literals;

namespace {

// The hooks capture this, so the tests steer the app through the fixture's members. Members are
// destroyed in reverse order, so the ImGui context in b outlives the app that draws into it.
struct Oberflaeche : testing::Test {
    guitest::Bildschirm b;
    App app;
    Rahmen rahmen;
    // A clock that stands still until a test adds to it, so pauses pass without waiting.
    Zeitpunkt jetzt = Zeitpunkt{} + 1000s;
    std::vector<Settings> gespeichert;
    // The wish is cleared before each update, so after a run of frames rahmen.neu_zeichnen tells
    // only what the last one asked for.
    guitest::Zeichnung zeichne = [this] {
        rahmen.neu_zeichnen = false;
        app.update(rahmen);
    };

    // Language, theme and the list of dropped paths are process-wide. Each test sets or empties
    // them here, otherwise it would start with whatever an earlier test left behind.
    void SetUp() override {
        b.eigene_fenster = true;  // the update lays out its own panels
        einstellungen::ENGLISCH.store(false);
        stil::DUNKEL = 0;
        stil::setze_thema(b.kontext);
        app.uhr = [this] { return jetzt; };
        // Recording instead of storing: the tests can count the saves and look at the settings
        // each one carried.
        app.speichere = [this](const Settings& s) -> gemein::Erfolg {
            gespeichert.push_back(s);
            return {};
        };
        app.status = "Aktenlotse 2.2.4 · Daten: /tmp/x";
        (void)plattform::nimm_abgelegte();
    }
};

}  // namespace

TEST_F(Oberflaeche, NavigationWechseltDieSeite) {
    b.bild(zeichne);
    EXPECT_EQ(b.anzahl("Umbenennen"), 2u);  // button and page header
    EXPECT_TRUE(b.zeigt("Claude liest die Post, du prüfst die Vorschläge, dann wird umbenannt."));
    EXPECT_TRUE(b.zeigt("Einstellungen"));
    EXPECT_TRUE(b.zeigt("Dunkel"));
    EXPECT_FALSE(b.zeigt("Verbrauch seit Start"));  // no request answered yet
    EXPECT_TRUE(b.zeigt("Aktenlotse 2.2.4 · Daten: /tmp/x"));
    EXPECT_FALSE(rahmen.neu_zeichnen);  // nothing pending: no frame without input

    // The click changes app.seite in the middle of a frame; one more frame shows the new page
    // complete, with its name once in the navigation and once as header.
    ASSERT_TRUE(b.klicke("Archiv neu ordnen", zeichne));
    EXPECT_EQ(app.seite, Seite::Archiv);
    b.bild(zeichne);
    EXPECT_EQ(b.anzahl("Archiv neu ordnen"), 2u);
    EXPECT_TRUE(b.zeigt("Jede Datei verstehen, einheitlich benennen, neu einsortieren – als Kopie neben dem Original."));

    ASSERT_TRUE(b.klicke("Einstellungen", zeichne));
    EXPECT_EQ(app.seite, Seite::Einstellungen);
    b.bild(zeichne);
    EXPECT_EQ(b.anzahl("Einstellungen"), 2u);
    EXPECT_EQ(b.anzahl("Namen übertragen"), 1u);
}

TEST_F(Oberflaeche, VerbrauchSeitStartInBeidenSprachen) {
    // The counter belongs to the whole process, so its sum is kept here and put back on the last
    // line; otherwise later tests would find a usage block.
    const claude::Verbrauch vorher = claude::verbrauch();
    {
        // The block ends the lock before a frame is drawn: the navigation reads the same counter,
        // and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> g(claude::VERBRAUCHSZAEHLER.sperre);
        // The shown total adds up all four token counts: 1000000 + 200000 + 30000 + 4567 =
        // 1234567, cut to 1.2 million. The cost of 0.456 is shown rounded as 0.46.
        claude::VERBRAUCHSZAEHLER.summe = claude::Verbrauch{1, 1000000, 200000, 30000, 4567, 0.456};
    }
    struct Fall {
        bool englisch;
        const char* titel;
        const char* zeile1;
        const char* zeile2;
        const char* hinweis;
    };
    const Fall faelle[] = {
        {false, "Verbrauch seit Start", "1 Anfragen · 1.2 Mio. Tokens", "≈ 0.46 $",
         "Eingabe 1000000 · Ausgabe 200000 · Cache gelesen 30000 · Cache geschrieben 4567"},
        {true, "Usage since start", "1 requests · 1.2 M tokens", "≈ $0.46",
         "Input 1000000 · output 200000 · cache read 30000 · cache written 4567"},
    };
    for (const auto& f : faelle) {
        // The same app changes language between two frames, so the labels must be chosen anew
        // while drawing and not kept from the start.
        einstellungen::ENGLISCH.store(f.englisch);
        b.bild(zeichne);
        const auto titel = b.finde_erstes(f.titel);
        const auto zeile2 = b.finde_erstes(f.zeile2);
        ASSERT_TRUE(titel && zeile2) << b.alles();
        EXPECT_TRUE(b.zeigt(f.zeile1));
        // At the bottom of the navigation, just above the settings button.
        const auto einstellungen = b.finde_erstes(f.englisch ? "Settings" : "Einstellungen");
        ASSERT_TRUE(einstellungen.has_value());
        // Screen y grows downward: the cost line has to end before the button begins, and a title
        // below 400 lies in the lower half of the 800 point window.
        EXPECT_LT(zeile2->max.y, einstellungen->min.y);
        EXPECT_GT(titel->min.y, 400.0f);
        // The breakdown is a tooltip, so it appears only in a frame drawn while the pointer rests
        // on the line.
        ASSERT_TRUE(b.zeige_auf(f.zeile1, zeichne));
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt(f.hinweis)) << b.alles();
        EXPECT_TRUE(b.zeigt(f.englisch ? "Estimated at list price." : "Nach Listenpreis geschätzt."));
        // Takes the pointer off the line, so the next language does not start with a tooltip
        // already open.
        b.maus_auf(ImVec2(900, 300));
    }
    einstellungen::ENGLISCH.store(false);
    std::lock_guard<std::mutex> g(claude::VERBRAUCHSZAEHLER.sperre);
    claude::VERBRAUCHSZAEHLER.summe = vorher;
}

// The lower block of the navigation stands on the panel's bottom margin, with or without the usage
// block: the toggle's border (drawn under the pointer) ends there, inside the window.
TEST_F(Oberflaeche, HellDunkelSchalterBleibtMitVerbrauchImFenster) {
    const claude::Verbrauch vorher = claude::verbrauch();
    // Measures how far down the toggle reaches: the pointer brings up its accent border, the
    // greatest y of that colour is the lower edge, and the pointer then leaves so that the next
    // measurement starts from rest.
    const auto unterkante = [&] {
        b.bild(zeichne);
        EXPECT_TRUE(b.zeige_auf("Dunkel", zeichne));
        b.bild(zeichne);
        const ImVec2 rand = b.flaeche_max(stil::farben().akzent);
        b.maus_auf(ImVec2(900, 300));
        return rand.y;
    };
    // Has to be measured before the counter is filled, while the navigation still has no usage
    // block.
    const float ohne = unterkante();
    {
        std::lock_guard<std::mutex> g(claude::VERBRAUCHSZAEHLER.sperre);
        claude::VERBRAUCHSZAEHLER.summe = claude::Verbrauch{3, 1000000, 200000, 30000, 4567, 0.456};
    }
    const float mit = unterkante();
    // Proves that the second measurement really had the usage block above the toggle; without it
    // both values would come from the same layout.
    b.bild(zeichne);
    ASSERT_TRUE(b.zeigt("Verbrauch seit Start"));
    {
        std::lock_guard<std::mutex> g(claude::VERBRAUCHSZAEHLER.sperre);
        claude::VERBRAUCHSZAEHLER.summe = vorher;
    }
    // The border's outer edge with its smoothing reaches about a point past the button.
    const float panel_unten = 800.0f - 12.0f;  // the navigation's inner margin
    // With panel_unten at 788 the border must end between 786.5 and 789.5, and the usage block may
    // shift it by half a point at most.
    EXPECT_LE(ohne, panel_unten + 1.5f);
    EXPECT_GE(ohne, panel_unten - 1.5f);
    EXPECT_NEAR(mit, ohne, 0.5f);
}

TEST_F(Oberflaeche, HellDunkelSchalterSpeichertNachDerPause) {
    b.bild(zeichne);
    // Kept before the click, because farben() follows the theme and would return the dark colour
    // afterwards.
    const ImU32 text_hell = stil::farben().text;
    ASSERT_TRUE(b.klicke("Dunkel", zeichne));
    EXPECT_EQ(stil::DUNKEL, 1);
    EXPECT_TRUE(app.einstellungen.dunkel);
    b.bild(zeichne);
    // The button names the look it switches to, so in the dark look it has to be found as "Hell".
    EXPECT_TRUE(b.zeigt("Hell"));
    EXPECT_NE(b.finde_erstes("Archiv neu ordnen")->farbe, text_hell);  // drawn in the dark look already
    EXPECT_TRUE(rahmen.neu_zeichnen);  // the save is pending
    EXPECT_TRUE(gespeichert.empty());

    // Reaching the pause exactly is enough for the save; the wish to repaint ends with it.
    jetzt += SPEICHERPAUSE;
    b.bild(zeichne);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_TRUE(gespeichert[0].dunkel);
    EXPECT_FALSE(rahmen.neu_zeichnen);

    ASSERT_TRUE(b.klicke("Hell", zeichne));
    EXPECT_EQ(stil::DUNKEL, 0);
    EXPECT_FALSE(app.einstellungen.dunkel);
}

TEST_F(Oberflaeche, StatuszeileNachEinemFehlerRot) {
    app.status = "Hier bitte einen Ordner ablegen.";
    app.status_fehler = true;
    b.bild(zeichne);
    const auto fund = b.finde_erstes(app.status);
    ASSERT_TRUE(fund.has_value());
    EXPECT_EQ(fund->farbe, stil::farben().rot);
    EXPECT_TRUE(b.zeigt(stil::utf8(stil::SYMBOL_WARNDREIECK)));

    app.status.clear();  // an empty status still shows its icon
    app.status_fehler = false;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt(stil::utf8(stil::SYMBOL_INFO)));
}

TEST_F(Oberflaeche, AblageLandetAufDerGezeigtenSeite) {
    testhilfe::TempOrdner t;
    // The folder really exists, so it can be told from a file and is counted as 1 folder and 0
    // files.
    std::filesystem::create_directories(t / "Post");
    // The drop waits in the platform's list until the next update takes it. No page was chosen, so
    // it goes to the rename page shown at the start.
    plattform::lege_ab({t / "Post"});
    b.bild(zeichne);
    EXPECT_EQ(app.umbenennen.ordner, std::vector<std::filesystem::path>{t / "Post"});
    EXPECT_TRUE(b.zeigt("1 Ordner und 0 Dateien hinzugefügt"));
}

TEST_F(Oberflaeche, JobEinerAnderenSeiteWirdWeiterAbgeholt) {
    // The worker blocks on this promise, so the job is certain to be running while the first frame
    // is checked. The shared future reaches it as the extra argument w.
    std::promise<void> los;
    auto warte = los.get_future().share();
    job::starte(
        app.archiv.job,
        [](const job::Absender& an, const std::atomic<bool>&, std::shared_future<void>& w) {
            job::sende_gesamt(an, 3);
            w.wait();
            job::sende_fertig(an, "erfasst");
        },
        warte);
    app.seite = Seite::Umbenennen;
    b.bild(zeichne);
    EXPECT_TRUE(rahmen.neu_zeichnen);  // a job runs: frames keep coming
    los.set_value();
    // Waits about a second at most (500 times 2 ms). A frame is drawn in each round because the
    // update is what fetches the job's messages and fills ergebnis; sleeping alone would never end
    // the wait.
    for (int i = 0; i < 500 && !app.archiv.job->ergebnis; ++i) {
        std::this_thread::sleep_for(2ms);
        b.bild(zeichne);
    }
    EXPECT_EQ(app.archiv.job->ergebnis, "erfasst");
    EXPECT_EQ(app.archiv.job->gesamt, 3u);
    for (int i = 0; i < 3; ++i) b.bild(zeichne);
    EXPECT_FALSE(rahmen.neu_zeichnen);  // finished and drained: idle again
}

TEST_F(Oberflaeche, JobpanelDerGezeigtenSeiteUnterDemInhalt) {
    std::promise<void> los;
    auto warte = los.get_future().share();
    job::starte(
        app.umbenennen.job,
        [](const job::Absender& an, const std::atomic<bool>&, std::shared_future<void>& w) {
            job::sende_gesamt(an, 2);
            w.wait();
            job::sende_fertig(an, "2 von 2 mit Vorschlag – bitte prüfen und übernehmen");
        },
        warte);
    for (int i = 0; i < 3; ++i) b.bild(zeichne);
    EXPECT_TRUE(rahmen.neu_zeichnen);
    EXPECT_TRUE(b.zeigt("Abbrechen"));
    const auto kopf = b.finde_erstes("Claude liest die Post, du prüfst die Vorschläge, dann wird umbenannt.");
    const auto knopf = b.finde_erstes("Abbrechen");
    ASSERT_TRUE(kopf && knopf);
    // The panel stands below the page header and still ends inside the window.
    EXPECT_GT(knopf->min.y, kopf->max.y);
    EXPECT_LT(knopf->max.y, 800.0f);  // within the window, above the status line

    // Cancelling only raises a flag. This worker does not look at it and finishes once los is set,
    // so its own summary must appear afterwards.
    ASSERT_TRUE(b.klicke("Abbrechen", zeichne));
    EXPECT_TRUE(app.umbenennen.job->abbrechen->load());
    los.set_value();
    for (int i = 0; i < 500 && !app.umbenennen.job->ergebnis; ++i) {
        std::this_thread::sleep_for(2ms);
        b.bild(zeichne);
    }
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("2 von 2 mit Vorschlag – bitte prüfen und übernehmen"));
    EXPECT_FALSE(b.zeigt("Abbrechen"));
}

// While the body scrolls, its scrollbar takes width from the cards; the job panel below them is as
// wide as they are, not as wide as the page.
TEST_F(Oberflaeche, JobpanelSoBreitWieDieKartenDarueber) {
    {
        // Thirty different paths make the list taller than the window, so the body gets its
        // scrollbar. The lock is released before the first frame is drawn.
        std::lock_guard<std::mutex> g(app.umbenennen.vorschlaege->sperre);
        for (int i = 0; i < 30; ++i)
            app.umbenennen.vorschlaege->wert.push_back(
                ui::umbenennen::neuer_vorschlag("/scan/2025031" + std::to_string(i) + "_121500.pdf"));
    }
    job::starte(app.umbenennen.job, [](const job::Absender& an, const std::atomic<bool>&) {
        for (int i = 0; i < 3; ++i) job::sende_zeile(an, "d.pdf", "kaputt", job::ProtokollArt::Fehler);
        job::sende_fertig(an, "0 von 30 mit Vorschlag");
    });
    for (int i = 0; i < 500 && job::beschaeftigt(app.umbenennen.job); ++i) {
        std::this_thread::sleep_for(2ms);
        b.bild(zeichne);
    }
    // ImGui knows the height of the content only from the frame before, so the scrollbar and the
    // widths that depend on it need a few frames to settle.
    b.bilder(3, zeichne);
    const auto zusammenfassung = b.finde_erstes("0 von 30 mit Vorschlag");
    ASSERT_TRUE(zusammenfassung.has_value()) << b.alles();
    // Rounded fills have their points at the corners: the cards' lie well above the summary line,
    // the panel's lower ones below it.
    const ImU32 karte = stil::farben().erhoben;
    const float karten_rechts = b.flaeche_max_zwischen(karte, 0.0f, zusammenfassung->min.y - 40.0f).x;
    const float panel_rechts = b.flaeche_max_zwischen(karte, zusammenfassung->max.y, 800.0f).x;
    // Makes sure that a wide card was found at all before its edge is compared; the next limit is
    // 1180 - 16 - 6 = 1158.
    ASSERT_GT(karten_rechts, 900.0f);
    EXPECT_LT(karten_rechts, 1180.0f - 16.0f - 6.0f);  // the scrollbar stands beside the cards
    EXPECT_NEAR(panel_rechts, karten_rechts, 0.5f);
}
