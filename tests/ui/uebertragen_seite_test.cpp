// The transfer screen headless: the choosers with the old archive found from the new one, the
// keyword option, the preview with its badges and rows, the busy rule and the history.
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "hilfe/temp.h"
#include "hilfe/umgebung.h"
#include "hilfe_gui/beispiele.h"
#include "hilfe_gui/bildschirm.h"
#include "hilfe/laufender_job.h"
#include "job/job.h"
#include "main/app.h"
#include "main/nahtstellen.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/mod/plattformdienste.h"
#include "ui/uebertragen/ansicht.h"
#include "ui/uebertragen/seite.h"

namespace {

using testhilfe::LaufenderJob;
using testhilfe::lege;

namespace fs = std::filesystem;
namespace uu = ui::uebertragen;
using uebertragen::PaarStatus;

// Draws the transfer screen frame by frame and checks what it shows and which actions it asks for.
// A test puts values into the slots of app.uebertragen, draws with zeichne, then reads texts,
// positions, colours and dimming back from the last frame. Clicks go through the same drawing
// function: a button's wish lands as a word in aktionen, while folder choices and the keyword
// option change the state directly. Undo is different again, as it starts a job in the slot
// app.uebertragen.job. This helper builds previews of a wanted size, with i running on across the
// groups so that no two pairs share a name.
std::shared_ptr<uebertragen::Vorschau> vorschau_aus(std::initializer_list<std::pair<PaarStatus, std::size_t>> teile) {
    auto v = std::make_shared<uebertragen::Vorschau>();
    std::size_t i = 0;
    for (const auto& [status, anzahl] : teile)
        for (std::size_t k = 0; k < anzahl; ++k, ++i) {
            uebertragen::Paar p;
            p.original = "/alt/Scan_" + std::to_string(i) + ".pdf";
            p.ziel = "/alt/Brief " + std::to_string(i) + ".pdf";
            p.status = status;
            v->paare.push_back(p);
        }
    return v;
}

// The member order matters: members are built from top to bottom and destroyed in reverse, so the
// data folder exists before the environment names it and outlives the app.
struct Uebertragseite : ::testing::Test {
    // A data folder of the test's own: the history lists its transfer logs.
    testhilfe::TempOrdner daten;
    // Takes its value from daten.pfad and therefore has to stay declared after daten.
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", daten.pfad.c_str()};
    guitest::Bildschirm b{ImVec2(1180.0f, 1800.0f)};
    main::App app;
    // Handed to the screen as it stands. A job in the slot does not set it, so tests of the busy
    // rule set both.
    bool beschaeftigt = false;
    bool vorgabe = true;  // the setting schlagwoerter_schreiben
    // Collects over all frames, including those drawn by klicke, so a comparison with a
    // one-element vector also proves that no second action came.
    std::vector<std::string> aktionen;
    // What the replaced folder dialog returns. It is read at the moment of the click, so a test
    // can change it between two clicks.
    std::optional<fs::path> dialog_antwort;
    // Each frame starts with an empty aktion, and only a frame in which a button asked for
    // something adds an entry. The flags are read through this, so a changed beschaeftigt takes
    // effect with the next frame.
    guitest::Zeichnung zeichne = [this] {
        std::string aktion;
        uu::seite(app.uebertragen, beschaeftigt, vorgabe, aktion);
        if (!aktion.empty()) aktionen.push_back(aktion);
    };
    // Language and folder dialog are globals of the whole process, so each test sets them anew
    // instead of relying on what ran before.
    void SetUp() override {
        einstellungen::ENGLISCH = false;
        ui::ORDNERWAHL = [this](const std::optional<fs::path>&) { return dialog_antwort; };
    }
    // The dialog lambda holds this. Left in the global, it would point to a destroyed fixture once
    // the test is over.
    void TearDown() override {
        einstellungen::ENGLISCH = false;
        ui::ORDNERWAHL = nullptr;
    }
    // Looks at the last frame drawn by b, so a frame has to come first, and only at the first hit.
    // A missing text records a failure of its own; without that, EXPECT_FALSE(gedimmt(...)) would
    // pass for a button that is not there.
    bool gedimmt(std::string_view text) {
        const auto f = b.finde_erstes(text);
        EXPECT_TRUE(f.has_value()) << text << "\n" << b.alles();
        return f && f->gedimmt;
    }
};

}  // namespace

// Takes one screen through its states in order, fresh, chosen, checked and transferred, once in
// German and once in English.
TEST_F(Uebertragseite, JederZustandInBeidenSprachen) {
    // Written before the first frame, because the history is not read again in every frame. The
    // header line alone is enough for the log to be listed.
    testhilfe::schreibe_datei(daten / "uebertragungen" / "2025-03-14_16-02-11.csv", "\xEF\xBB\xBFVorher;Nachher\n");
    for (const bool en : {false, true}) {
        einstellungen::ENGLISCH = en;
        main::App frisch;
        // Replaces the whole state of the screen; otherwise the English round would start with the
        // folders and the summary of the German one.
        app.uebertragen = std::move(frisch.uebertragen);
        aktionen.clear();
        // Fresh: nothing chosen, the check cannot start.
        b.bild(zeichne);
        // One hit for each of the two folder rows.
        EXPECT_EQ(b.anzahl(en ? "not selected yet" : "noch nicht gewählt"), 2u) << b.alles();
        EXPECT_TRUE(gedimmt(en ? "Check and show preview" : "Prüfen und Vorschau zeigen"));
        EXPECT_FALSE(b.zeigt(en ? "2  Preview" : "2  Vorschau"));
        EXPECT_TRUE(b.zeigt(en ? "fully reverse an earlier transfer" : "eine frühere Übertragung vollständig zurücknehmen"));
        EXPECT_TRUE(b.zeigt("2025-03-14_16-02-11"));
        EXPECT_TRUE(b.zeigt(en ? "Undo" : "Rückgängig machen"));
        // klicke succeeds on a dimmed button as well, so the proof that the click had no effect is
        // the empty aktionen after it.
        ASSERT_TRUE(b.klicke(en ? "Check and show preview" : "Prüfen und Vorschau zeigen", zeichne));
        EXPECT_TRUE(aktionen.empty());

        // Both chosen: the check can start.
        app.uebertragen.alt = "/home/anna/Archiv";
        app.uebertragen.neu = "/home/anna/Neu";
        b.bild(zeichne);
        EXPECT_EQ(b.anzahl(en ? "not selected yet" : "noch nicht gewählt"), 0u);
        EXPECT_TRUE(b.zeigt("/home/anna/Neu"));
        EXPECT_TRUE(b.zeigt(en ? "Also transfer keywords and note (PDFs only)"
                               : "Schlagwörter und Vermerk mit übertragen (nur PDFs)"));
        ASSERT_TRUE(b.klicke(en ? "Check and show preview" : "Prüfen und Vorschau zeigen", zeichne));
        EXPECT_EQ(aktionen, std::vector<std::string>{"pruefen"});

        // Checked: the preview with its badges and the transfer button.
        lege(app.uebertragen.vorschau, guitest::beispielvorschau());
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt(en ? "nothing has been changed yet" : "noch ist nichts verändert"));
        EXPECT_TRUE(b.zeigt(en ? "1 copy missing in the new archive" : "1 Kopie fehlt im neuen Archiv")) << b.alles();
        EXPECT_TRUE(b.zeigt(en ? "original not found" : "Original nicht gefunden"));
        EXPECT_TRUE(b.zeigt(en ? "Rename 3 files in the old archive" : "3 Dateien im alten Archiv umbenennen"));

        // Transferred: the preview gone, the summary shown.
        lege(app.uebertragen.vorschau, std::shared_ptr<uebertragen::Vorschau>());
        lege(app.uebertragen.ergebnis, std::optional<ui::uebertragen::Ergebnistext>(ui::uebertragen::Ergebnistext{"3 Originale umbenannt"}));
        b.bild(zeichne);
        EXPECT_FALSE(b.zeigt(en ? "2  Preview" : "2  Vorschau"));
        EXPECT_TRUE(b.zeigt("3 Originale umbenannt"));

        // The summary carries the sign of its ending: only a run without errors shows the tick.
        const stil::Palette& farben = stil::farben();
        // One ending with the sign and the colour that belong to it.
        struct Fall {
            job::Ausgang ausgang;
            char32_t zeichen;
            ImU32 farbe;
        };
        for (const Fall& fall : {Fall{job::Ausgang::Erfolg, stil::SYMBOL_HAKEN, farben.gruen},
                                 Fall{job::Ausgang::Warnung, stil::SYMBOL_INFO, farben.bernstein},
                                 Fall{job::Ausgang::Fehlschlag, stil::SYMBOL_WARNDREIECK, farben.rot}}) {
            // The same text for all three endings, with "37 Fehler" in it even for the success, so
            // the sign can only come from ausgang and not from the wording.
            const std::string text = "0 Originale umbenannt, davon 0 mit Schlagwörtern, 37 Fehler";
            lege(app.uebertragen.ergebnis,
                 std::optional<ui::uebertragen::Ergebnistext>(ui::uebertragen::Ergebnistext{text, fall.ausgang}));
            b.bild(zeichne);
            const auto summe = b.finde_erstes(text);
            ASSERT_TRUE(summe) << b.alles();
            // The same symbol may also appear elsewhere on the screen. A hit counts only in the
            // expected colour, with its centre less than 8 pixels above or below that of the
            // summary, and ending left of where the text begins.
            const auto auf_der_zeile = [&](char32_t zeichen, ImU32 farbe) {
                for (const auto& f : b.finde(stil::utf8(zeichen)))
                    if (f.farbe == farbe && std::abs(f.mitte().y - summe->mitte().y) < 8.0f && f.max.x <= summe->min.x)
                        return true;
                return false;
            };
            EXPECT_TRUE(auf_der_zeile(fall.zeichen, fall.farbe)) << static_cast<int>(fall.ausgang);
            // Finding the right sign does not rule out a second one, so the green tick is checked
            // for separately.
            if (fall.ausgang != job::Ausgang::Erfolg) {
                EXPECT_FALSE(auf_der_zeile(stil::SYMBOL_HAKEN, farben.gruen)) << static_cast<int>(fall.ausgang);
            }
        }
    }
}

// Follows the choosers through four picks: the origin found, an old archive set by hand, that one
// kept, and an origin that cannot be used.
TEST_F(Uebertragseite, NeuesArchivBringtSeinAltesMitUndJedeWahlLeertVorschauUndErgebnis) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Archiv");
    fs::create_directories(t / "Anderes");
    testhilfe::schreibe_datei(t / "Neu" / "_Aktenlotse-Bericht.csv", "\xEF\xBB\xBF");
    // This line of the new archive names the folder it was made from; the old archive is taken
    // from it.
    testhilfe::schreibe_datei(t / "Neu" / "_Ordnerstruktur.txt", "Neu geordnet aus: " + (t / "Archiv").string() + "\n");
    lege(app.uebertragen.vorschau, guitest::beispielvorschau());
    lege(app.uebertragen.ergebnis, std::optional<ui::uebertragen::Ergebnistext>(ui::uebertragen::Ergebnistext{"Übertragen: 3 umbenannt"}));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("2  Vorschau"));
    EXPECT_TRUE(b.zeigt("Übertragen: 3 umbenannt"));

    // Keeps hold of the slot as it was before the choice. The choice gives the screen a new slot
    // instead of only emptying this one, so a check still running writes to a place the screen no
    // longer looks at.
    const auto alte_vorschau = app.uebertragen.vorschau;
    dialog_antwort = t / "Neu";
    // Index 0 is the button in the new archive's row, index 1 the one in the old archive's row.
    ASSERT_TRUE(b.klicke("Wählen", zeichne, 0));
    // The chosen path is stored resolved, so the expected value has to be canonical too; a
    // temporary folder can lie behind a symbolic link.
    EXPECT_EQ(app.uebertragen.neu, fs::canonical(t / "Neu"));
    EXPECT_EQ(app.uebertragen.alt, fs::canonical(t / "Archiv"));
    // A check of the pair before still storing its preview does not reach this screen.
    lege(alte_vorschau, guitest::beispielvorschau());
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("2  Vorschau"));
    EXPECT_FALSE(b.zeigt("Übertragen: 3 umbenannt"));
    // One pick has filled both rows, so the check can start at once.
    EXPECT_FALSE(gedimmt("Prüfen und Vorschau zeigen"));
    ASSERT_TRUE(b.klicke("Prüfen und Vorschau zeigen", zeichne));
    EXPECT_EQ(aktionen, std::vector<std::string>{"pruefen"});

    // An old archive already set stays when the new one is chosen again.
    dialog_antwort = t / "Anderes";
    ASSERT_TRUE(b.klicke("Wählen", zeichne, 1));
    EXPECT_EQ(app.uebertragen.alt, fs::canonical(t / "Anderes"));
    dialog_antwort = t / "Neu";
    ASSERT_TRUE(b.klicke("Wählen", zeichne, 0));
    // _Ordnerstruktur.txt still names "Archiv" here, yet the choice made by hand wins.
    EXPECT_EQ(app.uebertragen.alt, fs::canonical(t / "Anderes"));

    // A recorded origin that is no folder leaves the old archive unset.
    app.uebertragen.alt.reset();
    // Overwrites the record with the folder "fort", which is never created.
    testhilfe::schreibe_datei(t / "Neu" / "_Ordnerstruktur.txt", "Neu geordnet aus: " + (t / "fort").string() + "\n");
    ASSERT_TRUE(b.klicke("Wählen", zeichne, 0));
    EXPECT_FALSE(app.uebertragen.alt.has_value());
    b.bild(zeichne);
    // Only the old archive's row is open; the new one is still set from the pick before.
    EXPECT_EQ(b.anzahl("noch nicht gewählt"), 1u);
}

TEST_F(Uebertragseite, SchlagwortoptionFolgtDerEinstellungBisSieEinenEigenenWertHat) {
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Noch keine Übertragung."));  // the data folder holds no log
    EXPECT_EQ(app.uebertragen.schlagwoerter, true);
    // The option stood at true after the first frame, so this click turns it to false.
    ASSERT_TRUE(b.klicke("Schlagwörter und Vermerk mit übertragen (nur PDFs)", zeichne));
    EXPECT_EQ(app.uebertragen.schlagwoerter, false);
    vorgabe = true;  // a later change of the setting no longer reaches it
    // Drawn with vorgabe at true against a chosen false: a frame that copied the setting again
    // would switch the option back on.
    b.bilder(2, zeichne);
    EXPECT_EQ(app.uebertragen.schlagwoerter, false);
}

// The example preview has seven pairs in six states. The badges count each state, the list leaves
// out what is already done, and the button counts only what will be renamed.
TEST_F(Uebertragseite, VorschauMitAbzeichenZeilenUndUebertragknopf) {
    lege(app.uebertragen.vorschau, guitest::beispielvorschau());
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("noch ist nichts verändert"));
    const char* abzeichen[] = {"2 wird umbenannt", "1 wird umbenannt, Schlagwörter dazu", "1 schon erledigt",
                               "1 Inhalt weicht ab – bleibt unverändert", "1 Original nicht gefunden",
                               "1 Kopie fehlt im neuen Archiv"};
    // Every badge must begin further right than the one before it, so a swapped pair fails here
    // even if all the texts are present.
    float x = 0.0f;
    for (const char* a : abzeichen) {
        const auto f = b.finde_erstes(a);
        ASSERT_TRUE(f.has_value()) << a << "\n" << b.alles();
        EXPECT_GT(f->min.x, x) << a;  // in the order of the status values
        x = f->min.x;
    }
    EXPECT_EQ(b.finde_erstes("1 Kopie fehlt im neuen Archiv")->farbe, stil::farben().rot);
    EXPECT_EQ(b.finde_erstes("1 schon erledigt")->farbe, stil::farben().grau);

    EXPECT_TRUE(b.zeigt("→ 2024-01-31 Kontoauszug Girokonto Sparkasse.pdf"));
    EXPECT_EQ(b.finde_erstes("+ Schlagwörter")->farbe, stil::farben().akzent);
    EXPECT_EQ(b.finde_erstes("Original nicht gefunden")->farbe, stil::farben().bernstein);
    EXPECT_TRUE(b.zeigt("gefunden unter Post/2024/Februar/Scan_0002.pdf"));
    EXPECT_FALSE(b.zeigt("2022-12-01 Abrechnung Nebenkosten.pdf"));  // already done: no row
    // 3 is the sum of the first two badges: 2 to be renamed plus 1 to be renamed with keywords.
    ASSERT_TRUE(b.klicke("3 Dateien im alten Archiv umbenennen", zeichne));
    EXPECT_EQ(aktionen, std::vector<std::string>{"uebertragen"});

    // The preview is not stored again, only the language changes, so badges, rows and button have
    // to get their words while drawing.
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("1 will be renamed, keywords added"));
    EXPECT_TRUE(b.zeigt("+ keywords"));
    EXPECT_TRUE(b.zeigt("Rename 3 files in the old archive"));
}

// The list stops at 800 rows, while the button goes on counting the whole preview. Each case is
// checked twice, first on the computed view and then on the drawn screen.
TEST_F(Uebertragseite, HoechstensAchthundertZeilen) {
    // zeilen is the number of rows, weitere says whether rows were cut off, and knopf is the
    // number of files the button names.
    struct Fall {
        std::shared_ptr<uebertragen::Vorschau> vorschau;
        std::size_t zeilen;
        bool weitere;
        std::size_t knopf;
    };
    // In the first case the 150 finished pairs get no row, and of the 850 others 800 fit, so 50
    // are cut while the button still says 850. In the second, 790 + 10 fill the 800 rows exactly
    // and nothing is cut; missing copies have a row but are not renamed, so the button says 790.
    // The third has finished pairs only and so no rows at all.
    const Fall faelle[] = {
        {vorschau_aus({{PaarStatus::SchonErledigt, 150}, {PaarStatus::WirdUmbenannt, 850}}), 800, true, 850},
        {vorschau_aus({{PaarStatus::WirdUmbenannt, 790}, {PaarStatus::SchonErledigt, 5}, {PaarStatus::KopieFehlt, 10}}),
         800, false, 790},
        {vorschau_aus({{PaarStatus::SchonErledigt, 4}}), 0, false, 0},
    };
    for (const Fall& f : faelle) {
        uu::Vorschauansicht ansicht;
        uu::vorschauansicht(ansicht, f.vorschau);
        EXPECT_EQ(ansicht.zeilen.size(), f.zeilen);
        EXPECT_EQ(ansicht.weitere, f.weitere);
        EXPECT_EQ(uu::umzubenennen(ansicht), f.knopf);

        guitest::Bildschirm bild{ImVec2(1180.0f, 1800.0f)};  // the list's scroll position starts at the top
        // Drops the state of the case before, as in the first test.
        main::App frisch;
        app.uebertragen = std::move(frisch.uebertragen);
        lege(app.uebertragen.vorschau, f.vorschau);
        bild.bild(zeichne);
        const std::string knopf = std::to_string(f.knopf) + " Dateien im alten Archiv umbenennen";
        ASSERT_TRUE(bild.finde_erstes(knopf).has_value()) << bild.alles();
        // With nothing to rename the button is still drawn, reading "0 Dateien", but dimmed.
        EXPECT_EQ(bild.finde_erstes(knopf)->gedimmt, f.knopf == 0);
        if (f.zeilen == 0) {
            EXPECT_TRUE(bild.zeigt("4 schon erledigt"));
            EXPECT_FALSE(bild.zeigt("Scan_0.pdf"));
            // Without rows there is nothing to scroll; the badge alone tells what became of the
            // four pairs.
            continue;
        }
        // The list scrolls in an area of its own; only what is in sight is laid out.
        const auto erste = bild.finde_erstes("→");
        ASSERT_TRUE(erste.has_value()) << bild.alles();
        // Up to 800 rows exist, but fewer than 50 arrows are laid out, so a text further down
        // cannot be found before scrolling.
        EXPECT_LT(bild.anzahl("→"), 50u);
        // ImGui sends the wheel to the window under the mouse, so the pointer has to rest on the
        // list.
        bild.maus_auf(erste->mitte());
        for (int i = 0; i < 30; ++i) {
            // b has an ImGui context of its own, and GetIO works on the current one. Without this
            // line the wheel could turn in the wrong context.
            ImGui::SetCurrentContext(bild.kontext);
            // ImGui clears the wheel at the end of a frame, so it is set again for each of the 30
            // frames. Scrolling past the end does no harm, as the position is clamped.
            ImGui::GetIO().MouseWheel = -100.0f;
            bild.bild(zeichne);
        }
        // At the very bottom the note stands only if rows were cut: with 850 to show, but not with
        // exactly 800.
        EXPECT_EQ(bild.zeigt("… weitere im Protokoll"), f.weitere) << bild.alles();
    }
}

TEST_F(Uebertragseite, WaehrendEinJobLaeuftRuhtJederKnopf) {
    app.uebertragen.alt = "/alt";
    app.uebertragen.neu = "/neu";
    lege(app.uebertragen.vorschau, guitest::beispielvorschau());
    LaufenderJob job(app.uebertragen.job);
    // Set along with the job above, since the screen receives the busy state as an argument.
    beschaeftigt = true;
    b.bild(zeichne);
    for (const char* knopf : {"Wählen", "Prüfen und Vorschau zeigen", "3 Dateien im alten Archiv umbenennen",
                              "Schlagwörter und Vermerk mit übertragen (nur PDFs)"}) {
        EXPECT_TRUE(gedimmt(knopf)) << knopf;
        // Dimming is only the look. The click proves that the control does not react either.
        ASSERT_TRUE(b.klicke(knopf, zeichne));
    }
    EXPECT_TRUE(aktionen.empty());
    // The option changes the state and not aktionen, so the empty vector above says nothing about
    // it.
    EXPECT_EQ(app.uebertragen.schlagwoerter, true);
    // Badges and rows stay visible while the transfer runs.
    EXPECT_TRUE(b.zeigt("2 wird umbenannt"));
}

// Drops go through lege_ordner_ab, which takes the whole app because a refusal is reported in its
// status line.
TEST_F(Uebertragseite, AbgelegterOrdnerWaehrendEinJobLaeuftWirdAbgewiesen) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Archiv");
    testhilfe::schreibe_datei(t / "Neu" / "_Aktenlotse-Bericht.csv", "\xEF\xBB\xBF");
    lege(app.uebertragen.ergebnis, std::optional<ui::uebertragen::Ergebnistext>(ui::uebertragen::Ergebnistext{"Rückgängig: 2 Dateien zurück, 0 Fehler"}));
    {
        LaufenderJob job(app.uebertragen.job);
        uu::lege_ordner_ab(app, t / "Archiv");
        EXPECT_FALSE(app.uebertragen.alt.has_value());
        EXPECT_TRUE(app.status_fehler);
        EXPECT_EQ(app.status, "Ordner nicht übernommen: Es läuft noch ein Vorgang – bitte warten oder abbrechen.");
        // The job has to end here, or the next drop would be refused like the first.
        job.beende(app.uebertragen.job);
    }
    lege(app.uebertragen.vorschau, guitest::beispielvorschau());
    // This folder holds _Aktenlotse-Bericht.csv and lands in the new archive's row without the
    // user naming a row.
    uu::lege_ordner_ab(app, t / "Neu");
    EXPECT_EQ(app.uebertragen.neu, fs::canonical(t / "Neu"));
    EXPECT_FALSE(app.uebertragen.vorschau->wert);
    // A drop keeps the last summary.
    EXPECT_EQ(app.uebertragen.ergebnis->wert->text, "Rückgängig: 2 Dateien zurück, 0 Fehler");
}

// A path that is not valid UTF-8 is refused in both rows, with a message and without touching what
// was chosen before.
TEST_F(Uebertragseite, OrdnerMitUngueltigemPfadtextWirdInKeinerZeileGewaehlt) {
    testhilfe::TempOrdner t;
    // The byte E4 opens a three-byte sequence in UTF-8, and no continuation follows, so the name
    // is no valid text. Only the parent is resolved, before the name is appended.
    const fs::path latin1 = fs::canonical(t.pfad) / "Briefe-\xe4";  // a Latin-1 "ä"
    testhilfe::schreibe_datei(latin1 / "_Aktenlotse-Bericht.csv", "\xEF\xBB\xBF");
    fs::create_directories(t / "Neu");
    // Set beforehand, so that a refusal that cleared or replaced the new archive would show at the
    // end.
    app.uebertragen.neu = fs::canonical(t / "Neu");
    lege(app.uebertragen.vorschau, guitest::beispielvorschau());
    // uu::seite receives only app.uebertragen and cannot reach app.status. The message appears
    // only when drawing through the function that gets the whole app.
    const guitest::Zeichnung mit_statuszeile = [this] { main::zeichne_uebertragen(app, beschaeftigt, vorgabe); };
    dialog_antwort = latin1;
    b.bild(mit_statuszeile);
    for (const std::size_t zeile : {0u, 1u}) {  // the new archive's row, then the old one's
        // Cleared each round, so that the second row cannot pass with the message left by the
        // first.
        app.status.clear();
        const auto knoepfe = b.finde("Wählen");
        ASSERT_EQ(knoepfe.size(), 2u) << b.alles();
        b.klicke(knoepfe[zeile].mitte(), mit_statuszeile);
        // The raw name cannot be shown as text, so the message carries a lossy conversion of it.
        EXPECT_EQ(app.status, "Ordner nicht übernommen: Der Pfad " + gemein::utf8_verlustbehaftet(latin1.native()) +
                                  " ist kein gültiger Text (UTF-8) – bitte den Ordner umbenennen.");
        EXPECT_TRUE(app.status_fehler);
    }
    EXPECT_EQ(app.uebertragen.neu, fs::canonical(t / "Neu"));
    EXPECT_FALSE(app.uebertragen.alt.has_value());
    EXPECT_TRUE(app.uebertragen.vorschau->wert);  // a refused choice changes nothing
}

// The names are points in time, year first, so their alphabetical order is also their order in
// time.
TEST_F(Uebertragseite, FruehereUebertragungenNeuesteZuerstUndNurBeiAnlass) {
    const fs::path protokolle = daten / "uebertragungen";
    // Six logs and a note: the newest ends in .CSV and must count like the others, the text file
    // must not.
    for (const char* name : {"2025-03-01_10-00-00.csv", "2025-03-02_10-00-00.csv", "2025-03-03_10-00-00.csv",
                             "2025-03-04_10-00-00.csv", "2025-03-05_10-00-00.csv", "2025-03-06_10-00-00.CSV",
                             "Notiz.txt"})
        testhilfe::schreibe_datei(protokolle / name, "\xEF\xBB\xBFVorher;Nachher\n");
    b.bild(zeichne);
    // Six logs match but five rows are shown, so the oldest drops out.
    EXPECT_EQ(b.anzahl("Rückgängig machen"), 5u) << b.alles();
    const auto neueste = b.finde_erstes("2025-03-06_10-00-00");
    const auto naechste = b.finde_erstes("2025-03-05_10-00-00");
    ASSERT_TRUE(neueste && naechste);
    EXPECT_LT(neueste->min.y, naechste->min.y);
    EXPECT_FALSE(b.zeigt("2025-03-01_10-00-00"));  // older than the five newest
    EXPECT_FALSE(b.zeigt("Notiz"));

    // A log written meanwhile shows once the screen is opened again, not in every frame.
    testhilfe::schreibe_datei(protokolle / "2025-03-07_10-00-00.csv", "\xEF\xBB\xBFVorher;Nachher\n");
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("2025-03-07_10-00-00"));
    // A frame without the screen is what makes the next one count as opening it again.
    b.bild(nullptr);  // another screen was shown
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("2025-03-07_10-00-00"));

    // … and after a run or an undo has ended.
    testhilfe::schreibe_datei(protokolle / "2025-03-08_10-00-00.csv", "\xEF\xBB\xBFVorher;Nachher\n");
    LaufenderJob job(app.uebertragen.job);
    beschaeftigt = true;
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("2025-03-08_10-00-00"));
    EXPECT_TRUE(gedimmt("Rückgängig machen"));
    ASSERT_TRUE(b.klicke("Rückgängig machen", zeichne));
    // The run ends for the screen with the job finished and the flag down; the next frame then
    // reads the folder again, although the screen was in sight all the time.
    job.beende(app.uebertragen.job);
    beschaeftigt = false;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("2025-03-08_10-00-00"));

    // The undo button starts the undo of its row's log in the screen's slot.
    ASSERT_TRUE(b.klicke("Rückgängig machen", zeichne));
    ASSERT_TRUE(app.uebertragen.job.has_value());
    // The undo runs in the background and works on a log in this test's data folder, so it has to
    // end before the fixture removes that folder.
    EXPECT_TRUE(testhilfe::warte_auf_ende(app.uebertragen.job));
    EXPECT_NE(app.uebertragen.job->ergebnis, "fertig");
}
