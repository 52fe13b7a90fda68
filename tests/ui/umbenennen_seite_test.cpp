/*
 * Draws the rename page on a test screen, clicks and types into it, and checks the drawn text, the
 * application state and the wish the page returns. The fixture's zeichne is the path for this: it
 * calls uu::seite with the app and the busy flag and adds the two requests of the returned wish to
 * counters. Tests put rows or options straight into app.umbenennen and draw a frame before they
 * look for text, because a search sees what was last drawn. The language flag and the dialog
 * functions are global, so the fixture resets them before and after each test.
 */
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "dateien/bereinige_name.h"
#include "einstellungen/sprache.h"
#include "hilfe_gui/bildschirm.h"
#include "job/job.h"
#include "main/app.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/umbenennen/auswahl.h"
#include "ui/umbenennen/seite.h"
#include "ui/umbenennen/vorschlaege.h"

namespace {

namespace fs = std::filesystem;
namespace uu = ui::umbenennen;
// The page shows the word "Ordner" in several texts; with the plus sign in front the search hits
// the button.
const std::string PLUS = stil::utf8(stil::SYMBOL_PLUS);

// Builds a row whose analysis is finished. It starts from neuer_vorschlag, so fields not set here
// keep the values a new row has.
uu::Vorschlag bereit(const std::string& pfad, const std::string& name, const std::string& schlagwoerter = "",
                     bool uebernehmen = true) {
    uu::Vorschlag v = uu::neuer_vorschlag(pfad);
    v.stand = uu::Bereit{};
    v.name = name;
    v.schlagwoerter = schlagwoerter;
    v.uebernehmen = uebernehmen;
    return v;
}

// Builds a row in any given state. The tick is read from v.stand because the parameter has already
// been moved from; an open row comes out ticked, a row in another state unticked.
uu::Vorschlag mit_stand(const std::string& pfad, uu::Vorschlagsstand stand, const std::string& weg = "") {
    uu::Vorschlag v = uu::neuer_vorschlag(pfad);
    v.stand = std::move(stand);
    v.uebernehmen = std::holds_alternative<uu::Offen>(v.stand);
    v.weg = weg;
    return v;
}

// zeichne captures this and reads the members anew in each frame, so a test changes beschaeftigt
// or the rows and simply draws again.
struct Umbenennseite : ::testing::Test {
    // Tall enough to show the suggestions card below the first two.
    guitest::Bildschirm b{ImVec2(1180.0f, 1600.0f)};
    main::App app;
    main::Umbenennwunsch wunsch;
    bool beschaeftigt = false;
    // The wish is overwritten by each draw, so a request would be lost if a further frame followed
    // the click. The sums keep it, and also show a click that was reported twice.
    int analysen = 0, uebernahmen = 0;
    guitest::Zeichnung zeichne = [this] {
        // The page sits in a child window so that it can scroll; the test of the long list opens
        // the same id to move to the end.
        ImGui::BeginChild("##rumpf");
        wunsch = uu::seite(app, beschaeftigt);
        ImGui::EndChild();
        analysen += wunsch.analysieren;
        uebernahmen += wunsch.uebernehmen;
    };

    void SetUp() override {
        einstellungen::ENGLISCH = false;
        uu::DIALOGE = {};
    }
    // The dialog functions may hold references to locals of a test. Clearing them keeps a later
    // test from calling into variables that are gone.
    void TearDown() override {
        einstellungen::ENGLISCH = false;
        uu::DIALOGE = {};
    }
    // Hands out the vector the page itself draws, by reference: a change shows in the next frame,
    // and edits made on the page can be read back here.
    std::vector<uu::Vorschlag>& zeilen() { return app.umbenennen.vorschlaege->wert; }
};

TEST_F(Umbenennseite, OhneAuswahlUndOhneZeilen) {
    b.bild(zeichne);
    // A part of a drawn line is enough for the search. The streamed text names the entry that was
    // missing.
    for (const char* t : {"Was soll benannt werden?", "Ordner oder PDFs auch hierher ziehen", "Kein Ordner gewählt.",
                          "Ordner", "Einzelne Dateien", "Unterordner einbeziehen", "Nur frische Scans",
                          "Name wie 20250314_121500 – schon Benanntes bleibt unberührt", "Alle Dokumente",
                          "Texterkennung (OCR)", "Nur wo nötig", "Immer", "Nie", "Anfragen sparen",
                          "Heißt eine Datei schon „JJJJ-MM-TT …\", wird nur der Name geschickt", "Modell", "Aufwand",
                          "Analysieren"})
        EXPECT_TRUE(b.zeigt(t)) << t;
    // Without rows the whole suggestions card is left out, not just its content.
    EXPECT_FALSE(b.zeigt("Vorschläge"));
    EXPECT_FALSE(b.zeigt("Liste leeren"));
    // Nothing chosen: the button still asks; the dispatcher says why nothing happens.
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    EXPECT_EQ(analysen, 1);

    // The same state is drawn once more: the language is looked up while drawing, so no page has
    // to be rebuilt after the switch.
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    for (const char* t : {"What should be named?", "or drag folders or PDFs here", "No folder selected.", "Folder",
                          "Single files", "Include subfolders", "Fresh scans only", "All documents",
                          "rename files that already have a name, too", "Text recognition (OCR)", "Only where needed",
                          "Always", "Never", "text layer only – scans without text stay unnamed", "Save requests",
                          "If a file is already called “YYYY-MM-DD …”", "Model", "Effort", "Analyse"})
        EXPECT_TRUE(b.zeigt(t)) << t;
}

TEST_F(Umbenennseite, AnalysierenGesperrtWaehrendEinJobLaeuft) {
    beschaeftigt = true;
    b.bild(zeichne);
    ASSERT_TRUE(b.zeigt("Analysieren"));
    // Being drawn dimmed and not reacting are two things, so the click below checks the second.
    // Its result is not asserted because the counter decides.
    EXPECT_TRUE(b.finde_erstes("Analysieren")->gedimmt);
    b.klicke("Analysieren", zeichne);
    EXPECT_EQ(analysen, 0);
    // Options stay editable while the job runs.
    ASSERT_TRUE(b.klicke("Alle Dokumente", zeichne));
    EXPECT_FALSE(app.umbenennen.nur_frische);
}

TEST_F(Umbenennseite, OptionenLandenImZustand) {
    b.bild(zeichne);
    // "Alle Dokumente" is clicked first, so the way back to fresh scans is a real change of the
    // flag and not just its starting value.
    ASSERT_TRUE(b.klicke("Alle Dokumente", zeichne));
    EXPECT_FALSE(app.umbenennen.nur_frische);
    ASSERT_TRUE(b.klicke("Nur frische Scans", zeichne));
    EXPECT_TRUE(app.umbenennen.nur_frische);
    ASSERT_TRUE(b.klicke("Nie", zeichne));
    EXPECT_EQ(app.umbenennen.texterkennung, inhalt::Texterkennung::Nie);
    ASSERT_TRUE(b.klicke("Immer", zeichne));
    EXPECT_EQ(app.umbenennen.texterkennung, inhalt::Texterkennung::Immer);
    // This option and the two below are clicked once, so the expected values also pin the
    // defaults: subfolders start off, taking over known documents and name-only recognition start
    // on.
    ASSERT_TRUE(b.klicke("Unterordner einbeziehen", zeichne));
    EXPECT_TRUE(app.umbenennen.unterordner);
    ASSERT_TRUE(b.klicke("Schon erkannte Dokumente übernehmen", zeichne));
    EXPECT_FALSE(app.umbenennen.bekannte_uebernehmen);
    ASSERT_TRUE(b.klicke("Bereits nach Schema benannte Dateien nur am Namen erkennen", zeichne));
    EXPECT_FALSE(app.umbenennen.nur_name);
    // Model and effort are the shared settings.
    ASSERT_TRUE(b.klicke("Mittel – empfohlen", zeichne));
    // The click before opens the choice. Another frame lays out its entries, so that the next
    // click has a text to aim at.
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Hoch – gründlicher", zeichne));
    EXPECT_EQ(app.einstellungen.aufwand, einstellungen::Aufwand::High);
}

TEST_F(Umbenennseite, DialogeHaengenNurNeuePfadeAn) {
    // One folder is chosen beforehand, and the dialog returns it again between two new ones. The
    // expected list keeps it in first place and appends neu1 and neu2 in the dialog's order.
    app.umbenennen.ordner = {"/scan/alt"};
    std::vector<plattform::Dateifilter> filter;
    uu::DIALOGE.ordner = [] { return std::vector<fs::path>{"/scan/neu1", "/scan/alt", "/scan/neu2"}; };
    // Recording the filter of each call shows both how often the dialog was opened and what it was
    // asked to offer.
    uu::DIALOGE.dateien = [&](const plattform::Dateifilter& f) {
        filter.push_back(f);
        return std::vector<fs::path>{"/scan/alt/20250314_121500.pdf", "/post/Brief.docx"};
    };
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke(PLUS + "Ordner", zeichne));
    EXPECT_EQ(app.umbenennen.ordner, (std::vector<fs::path>{"/scan/alt", "/scan/neu1", "/scan/neu2"}));
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Einzelne Dateien", zeichne));
    b.bilder(30, zeichne);  // no double click
    ASSERT_TRUE(b.klicke("Einzelne Dateien", zeichne));
    // A file inside a chosen folder is still added; the second pick adds nothing new.
    EXPECT_EQ(app.umbenennen.dateien, (std::vector<fs::path>{"/scan/alt/20250314_121500.pdf", "/post/Brief.docx"}));
    // Two recorded calls prove that the second click did open the dialog, so the unchanged list
    // comes from dropping known paths and not from a missed click.
    ASSERT_EQ(filter.size(), 2u);
    EXPECT_EQ(filter[0].name, "Dokumente");
    EXPECT_EQ(filter[0].endungen, (std::vector<std::string>{"pdf", "docx", "jpg", "jpeg", "png"}));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("/post/Brief.docx"));
    EXPECT_FALSE(b.zeigt("Kein Ordner gewählt."));

    // A cancelled dialog changes nothing.
    uu::DIALOGE.ordner = [] { return std::vector<fs::path>{}; };
    ASSERT_TRUE(b.klicke(PLUS + "Ordner", zeichne));
    EXPECT_EQ(app.umbenennen.ordner.size(), 3u);
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Single files", zeichne));
    // The filter's name is chosen when the button is clicked, so the newest entry is English while
    // the first two stay German.
    EXPECT_EQ(filter.back().name, "Documents");
}

TEST_F(Umbenennseite, ZaehlerUndHaekchen) {
    // Three rows that count differently: a is ready and ticked, b ready but unticked, c open and
    // ticked by mit_stand. That gives 3 files, 2 with a suggestion and 1 to apply.
    zeilen() = {bereit("/s/a.pdf", "2025-03-14 Rechnung Strom"), bereit("/s/b.pdf", "2025-03-15 Brief", "", false),
                mit_stand("/s/c.pdf", uu::Offen{})};
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Vorschläge"));
    EXPECT_TRUE(b.zeigt("3 Dateien, 2 mit Vorschlag – Namen lassen sich direkt ändern"));
    ASSERT_TRUE(b.zeigt("1 übernehmen"));
    EXPECT_FALSE(b.finde_erstes("1 übernehmen")->gedimmt);
    EXPECT_TRUE(b.zeigt("wird analysiert …"));
    EXPECT_EQ(b.finde_erstes("wird analysiert …")->farbe, stil::farben().grau);

    // Tick the second row by its checkbox, left of its file name.
    const auto name_b = b.finde_erstes("b.pdf");
    ASSERT_TRUE(name_b);
    // A checkbox has no text to search for, so the click is aimed relative to the rectangle of the
    // file name.
    b.klicke(ImVec2(name_b->min.x - 20.0f, name_b->mitte().y + 10.0f), zeichne);
    EXPECT_TRUE(zeilen()[1].uebernehmen);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("2 übernehmen"));

    // The pending row's mark cannot be changed.
    const auto name_c = b.finde_erstes("c.pdf");
    b.klicke(ImVec2(name_c->min.x - 20.0f, name_c->mitte().y + 10.0f), zeichne);
    // mit_stand has ticked this row, so a click that got through would turn the value to false.
    EXPECT_TRUE(zeilen()[2].uebernehmen);

    ASSERT_TRUE(b.klicke("2 übernehmen", zeichne));
    EXPECT_EQ(uebernahmen, 1);

    // Unticking all disables the button.
    zeilen()[0].uebernehmen = zeilen()[1].uebernehmen = false;
    b.bild(zeichne);
    // Row c is still ticked here, yet the count is 0: a row without a finished suggestion does not
    // count for applying.
    EXPECT_TRUE(b.finde_erstes("0 übernehmen")->gedimmt);
    b.klicke("0 übernehmen", zeichne);
    // Still the one request from the earlier click; the dimmed button has added none.
    EXPECT_EQ(uebernahmen, 1);

    einstellungen::ENGLISCH = true;
    zeilen()[0].uebernehmen = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("3 files, 2 with a suggestion – names can be edited directly"));
    EXPECT_TRUE(b.zeigt("Apply 1"));
    EXPECT_TRUE(b.zeigt("analysing …"));
    EXPECT_TRUE(b.zeigt("Clear list"));
}

TEST_F(Umbenennseite, UebernehmenGesperrtWaehrendBeschaeftigt) {
    // One ready and ticked row would enable the button, so the busy flag is the sole reason for it
    // being dimmed.
    zeilen() = {bereit("/s/a.pdf", "A")};
    beschaeftigt = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.finde_erstes("1 übernehmen")->gedimmt);
    b.klicke("1 übernehmen", zeichne);
    EXPECT_EQ(uebernahmen, 0);
}

TEST_F(Umbenennseite, StaendeUndIhreFarben) {
    // One row for each state that ends without an editable name. Their texts must differ, since
    // each is found by its own wording. The first also carries a reading way, which is checked as
    // a badge further down.
    zeilen() = {
        mit_stand("/s/scan1.pdf", uu::NichtErkennbar{"Inhalt nicht lesbar"}, "Claude liest PDF"),
        mit_stand("/s/scan2.pdf", uu::Analysefehler{"HTTP 500"}),
        mit_stand("/s/scan3.pdf", uu::Umbenannt{"/s/2025-03-14 Rechnung.pdf", "(Schlagwörter nicht geschrieben: x)"}),
        mit_stand("/s/scan4.pdf", uu::NichtUmbenannt{"Zielname bereits vergeben"}),
        mit_stand("/s/scan5.pdf", uu::NichtAnalysiert{"abgebrochen"}),
    };
    b.bild(zeichne);
    const stil::Palette& p = stil::farben();
    ASSERT_TRUE(b.zeigt("nicht erkennbar – Inhalt nicht lesbar")) << b.alles();
    EXPECT_EQ(b.finde_erstes("nicht erkennbar – Inhalt nicht lesbar")->farbe, p.bernstein);
    EXPECT_EQ(b.finde_erstes("nicht erkennbar")->groesse, 12.5f);
    EXPECT_EQ(b.finde_erstes("Fehler: HTTP 500")->farbe, p.rot);
    // Of the new path just the file name is shown, without its folder; the note about the keywords
    // follows on the same line.
    ASSERT_TRUE(b.zeigt("✓ 2025-03-14 Rechnung.pdf (Schlagwörter nicht geschrieben: x)"));
    EXPECT_EQ(b.finde_erstes("✓ 2025-03-14 Rechnung.pdf")->farbe, p.gruen);
    EXPECT_EQ(b.finde_erstes("nicht umbenannt: Zielname bereits vergeben")->farbe, p.rot);
    // A row a cancelled analysis never reached does not claim to be analysed.
    EXPECT_EQ(b.finde_erstes("nicht analysiert – abgebrochen")->farbe, p.bernstein);
    EXPECT_FALSE(b.zeigt("wird analysiert"));
    EXPECT_TRUE(b.zeigt("Claude liest PDF"));
    EXPECT_EQ(b.finde_erstes("scan1.pdf")->groesse, 12.0f);
    EXPECT_EQ(b.finde_erstes("scan1.pdf")->farbe, p.grau);
    EXPECT_TRUE(b.zeigt("5 Dateien, 0 mit Vorschlag"));
    // No row here has an edit field, and none counts for applying.
    EXPECT_TRUE(b.finde_erstes("0 übernehmen")->gedimmt);

    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("not recognisable – Inhalt nicht lesbar"));  // stored in the language of its making
    EXPECT_TRUE(b.zeigt("Error: HTTP 500"));
    EXPECT_TRUE(b.zeigt("not renamed: Zielname bereits vergeben"));
    // The reading way is translated while drawing, unlike the reasons above, which stay as they
    // were stored.
    EXPECT_TRUE(b.zeigt("Claude reads PDF"));
}

TEST_F(Umbenennseite, LesewegImAbzeichenUebersetzt) {
    // The first and third texts have an English counterpart, the second has none and must come
    // through unchanged.
    zeilen() = {mit_stand("/s/a.pdf", uu::Bereit{}, "Textebene (Auszug)"),
                mit_stand("/s/b.pdf", uu::Bereit{}, "Handschrift erkannt"),
                mit_stand("/s/c.pdf", uu::Bereit{}, "schon bekannt – keine Anfrage")};
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Textebene (Auszug)"));
    EXPECT_EQ(b.finde_erstes("Textebene (Auszug)")->groesse, 11.5f);
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("text layer (excerpt)"));
    EXPECT_TRUE(b.zeigt("Handschrift erkannt"));
    EXPECT_TRUE(b.zeigt("already known – no request"));
    // Called directly and without a new frame; the language is still English from the switch
    // above.
    EXPECT_EQ(uu::weg_anzeige("Word-Text"), "Word text");
    EXPECT_EQ(uu::weg_anzeige("nur Dateiname (schon benannt)"), "file name only (already named)");
}

TEST_F(Umbenennseite, NameUndSchlagwoerterBearbeiten) {
    // The first row has an extension in capitals and keywords, the second neither extension nor
    // keywords, so the two cover both forms of the lines around the edit field.
    zeilen() = {bereit("/s/20250314_121500.PDF", "2025-03-14 Rechnung", "Strom; Abschlag"),
                bereit("/s/ohne_endung", "Ohne", "")};
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt(".pdf"));  // lower case, never part of the edit
    const auto name = b.finde_erstes("2025-03-14 Rechnung");
    ASSERT_TRUE(name);
    b.klicke(name->mitte(), zeichne);
    // The click puts the cursor near the middle of the text. End moves it behind the last
    // character, so that the typed text is appended and not inserted.
    b.taste(ImGuiKey_End, zeichne);
    b.tippe(" Strom", zeichne);
    EXPECT_EQ(zeilen()[0].name, "2025-03-14 Rechnung Strom");

    const auto schlag = b.finde_erstes("Strom; Abschlag");
    ASSERT_TRUE(schlag);
    EXPECT_EQ(schlag->groesse, 12.5f);
    b.klicke(schlag->mitte(), zeichne);
    b.taste(ImGuiKey_End, zeichne);
    b.tippe("; 2025", zeichne);
    EXPECT_EQ(zeilen()[0].schlagwoerter, "Strom; Abschlag; 2025");

    // The row without keywords has no keyword line: one tag icon in all, and "." for no extension.
    b.bild(zeichne);
    EXPECT_EQ(b.anzahl(stil::utf8(stil::SYMBOL_ETIKETT)), 1u);
    const auto ohne = b.finde_erstes("Ohne");
    ASSERT_TRUE(ohne);
    // A dot also occurs in other texts, such as the ".pdf" of the first row. Position decides
    // instead: within 8 pixels of the height of "Ohne" and to the right of it.
    bool punkt_nach_feld = false;
    for (const auto& f : b.finde("."))
        if (std::abs(f.mitte().y - ohne->mitte().y) < 8.0f && f.min.x > ohne->max.x) punkt_nach_feld = true;
    EXPECT_TRUE(punkt_nach_feld);
}

TEST_F(Umbenennseite, ListeLeerenNurWennNichtBeschaeftigt) {
    zeilen() = {bereit("/s/a.pdf", "A"), mit_stand("/s/b.pdf", uu::Offen{})};
    beschaeftigt = true;
    b.bild(zeichne);
    EXPECT_FALSE(b.finde_erstes("Liste leeren")->gedimmt);  // always drawn enabled
    // The return value says nothing about an effect: the click is made, and both rows stay because
    // the page is busy.
    ASSERT_TRUE(b.klicke("Liste leeren", zeichne));
    EXPECT_EQ(zeilen().size(), 2u);
    beschaeftigt = false;
    ASSERT_TRUE(b.klicke("Liste leeren", zeichne));
    // Clearing takes open rows along with finished ones.
    EXPECT_TRUE(zeilen().empty());
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("Vorschläge"));
}

TEST_F(Umbenennseite, LangeListeLegtNurSichtbareZeilenAn) {
    // Odd numbers become ready and ticked rows, even ones open rows: 2500 of each. The number on
    // the apply button further down comes from this.
    for (int i = 0; i < 5000; ++i)
        zeilen().push_back(i % 2 ? bereit("/s/scan" + std::to_string(i) + ".pdf", "Name " + std::to_string(i))
                                 : mit_stand("/s/scan" + std::to_string(i) + ".pdf", uu::Offen{}));
    b.bild(zeichne);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("scan0.pdf"));
    // With 2500 open rows in the list, fewer than 40 drawn texts show that rows outside the view
    // are skipped.
    EXPECT_LT(b.anzahl("wird analysiert …"), 40u);
    EXPECT_FALSE(b.zeigt("scan4999.pdf"));
    // Scrolled to the end, the last rows and the buttons are there.
    guitest::Zeichnung ans_ende = [this] {
        ImGui::BeginChild("##rumpf");
        // Must run inside the child window, whose scroll position it sets. ImGui knows the
        // greatest scroll value from the content of the frame before, so this is drawn several
        // times until the end is reached.
        ImGui::SetScrollY(ImGui::GetScrollMaxY());
        wunsch = uu::seite(app, beschaeftigt);
        ImGui::EndChild();
    };
    b.bilder(3, ans_ende);
    EXPECT_TRUE(b.zeigt("scan4999.pdf")) << b.alles();
    // The count covers the whole list, including the rows that are not drawn.
    EXPECT_TRUE(b.zeigt("2500 übernehmen"));
    EXPECT_FALSE(b.zeigt("scan0.pdf"));
}

}  // namespace

namespace {

// ImGui takes a plain function pointer for reading the clipboard, which cannot capture anything,
// so the text to paste is handed over through this variable.
const char* ABLAGE_TEXT = "";
const char* lies_ablage(void*) { return ABLAGE_TEXT; }

TEST_F(Umbenennseite, GleicheDateinamenSindGetrennteZeilen) {
    // Same file name in two folders, and both unticked: if the rows shared a widget identity, the
    // click or the typing would reach the wrong one and show in the checks below.
    zeilen() = {bereit("/a/20250314_121500.pdf", "Erste", "", false), bereit("/b/20250314_121500.pdf", "Zweite", "", false)};
    b.bild(zeichne);
    const auto namen = b.finde("20250314_121500.pdf");
    ASSERT_EQ(namen.size(), 2u);
    // The matches come in drawing order, so index 1 belongs to the row from /b.
    b.klicke(ImVec2(namen[1].min.x - 20.0f, namen[1].mitte().y), zeichne);
    EXPECT_FALSE(zeilen()[0].uebernehmen);
    EXPECT_TRUE(zeilen()[1].uebernehmen);
    b.klicke(b.finde_erstes("Zweite")->mitte(), zeichne);
    b.taste(ImGuiKey_End, zeichne);
    b.tippe(" Fassung", zeichne);
    EXPECT_EQ(zeilen()[0].name, "Erste");
    EXPECT_EQ(zeilen()[1].name, "Zweite Fassung");
}

TEST_F(Umbenennseite, NamensfeldZeigtVerboteneZeichenAlsStrich) {
    zeilen() = {bereit("/s/a.pdf", "Brief")};
    b.bild(zeichne);
    const auto name = b.finde_erstes("Brief");
    ASSERT_TRUE(name);
    b.klicke(name->mitte(), zeichne);
    b.taste(ImGuiKey_End, zeichne);
    // Each forbidden character becomes one hyphen, and the length stays the same: 1/2 turns into
    // 1-2, "A" with its quotes into -A-, and C:D*E?F\G|H into C-D-E-F-G-H.
    b.tippe("/Teil 1/2 \"A\" <B> C:D*E?F\\G|H", zeichne);
    const std::string erwartet = "Brief-Teil 1-2 -A- -B- C-D-E-F-G-H";
    // The stored name is already replaced at this point, while typing and before anything is
    // applied.
    EXPECT_EQ(zeilen()[0].name, erwartet);
    // What the field shows is what the file will be called.
    EXPECT_EQ(dateien::bereinige_name(zeilen()[0].name, dateien::DATEINAME_ZEICHEN), erwartet);
    // Pasted text too.
    ImGui::GetIO().GetClipboardTextFn = lies_ablage;
    // The field still has the focus with the cursor at its end, so the paste is appended and its
    // slash becomes a hyphen: " 03-2025".
    ABLAGE_TEXT = " 03/2025";
    b.taste(ImGuiKey_V, zeichne, true);
    EXPECT_EQ(zeilen()[0].name, erwartet + " 03-2025");
    // The keywords keep what is typed: they are no file name.
    zeilen()[0].schlagwoerter = "Strom";
    b.bild(zeichne);
    b.klicke(b.finde_erstes("Strom")->mitte(), zeichne);
    b.taste(ImGuiKey_End, zeichne);
    b.tippe("; 1/2", zeichne);
    EXPECT_EQ(zeilen()[0].schlagwoerter, "Strom; 1/2");
}

TEST_F(Umbenennseite, DateinameUndLesewegAufEinerHoehe) {
    zeilen() = {mit_stand("/s/20250314_121500.pdf", uu::Bereit{}, "Claude liest PDF (Auszug)"),
                mit_stand("/s/20250315_121500.pdf", uu::Offen{})};
    b.bild(zeichne);
    const auto name = b.finde_erstes("20250314_121500.pdf");
    const auto abzeichen = b.finde_erstes("Claude liest PDF (Auszug)");
    ASSERT_TRUE(name && abzeichen);
    // File name and badge are drawn in different sizes, 12 and 11.5, so their middles are compared
    // and not their upper edges.
    EXPECT_NEAR(name->mitte().y, abzeichen->mitte().y, 1.0f);
    EXPECT_GT(abzeichen->min.x, name->max.x);
}

TEST_F(Umbenennseite, ZeilenGesperrtWaehrendEinJobSieNichtFuellt) {
    // Busy with no row waiting for the analysis: the apply job runs (or an analysis still lists its
    // documents and will replace the rows). Neither would see an edit.
    zeilen() = {bereit("/s/a.pdf", "Alpha", "Strom"), bereit("/s/b.pdf", "Beta", "", false)};
    beschaeftigt = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.finde_erstes("Alpha")->gedimmt);
    EXPECT_TRUE(b.finde_erstes("Strom")->gedimmt);
    b.klicke(b.finde_erstes("Alpha")->mitte(), zeichne);
    // The locked field has not taken the focus from the click, so the typed letter goes nowhere.
    b.tippe("x", zeichne);
    EXPECT_EQ(zeilen()[0].name, "Alpha");
    const auto name_b = b.finde_erstes("b.pdf");
    b.klicke(ImVec2(name_b->min.x - 20.0f, name_b->mitte().y), zeichne);
    EXPECT_FALSE(zeilen()[1].uebernehmen);

    // An analysis filling the rows leaves the finished ones editable.
    zeilen().push_back(mit_stand("/s/c.pdf", uu::Offen{}));
    b.bild(zeichne);
    EXPECT_FALSE(b.finde_erstes("Alpha")->gedimmt);
    // The position of b.pdf from the earlier frame still holds, because the open row was added
    // below it.
    b.klicke(ImVec2(name_b->min.x - 20.0f, name_b->mitte().y), zeichne);
    EXPECT_TRUE(zeilen()[1].uebernehmen);
    b.klicke(b.finde_erstes("Alpha")->mitte(), zeichne);
    b.taste(ImGuiKey_End, zeichne);
    b.tippe("x", zeichne);
    EXPECT_EQ(zeilen()[0].name, "Alphax");

    // Not busy: editable again.
    zeilen().pop_back();
    beschaeftigt = false;
    b.bild(zeichne);
    EXPECT_FALSE(b.finde_erstes("Alphax")->gedimmt);
    EXPECT_FALSE(uu::zeilen_gesperrt(zeilen(), false));
    EXPECT_TRUE(uu::zeilen_gesperrt(zeilen(), true));
}

}  // namespace
