// The archive screen headless: what each state shows in both languages, the folder and exclusion
// choosers, the analysis section with its estimate and trial run, and the plan view.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "hilfe/rechte.h"
#include "hilfe/temp.h"
#include "hilfe_gui/beispiele.h"
#include "hilfe_gui/bildschirm.h"
#include "hilfe/laufender_job.h"
#include "job/job.h"
#include "main/app.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/archiv/archivordner.h"
#include "ui/archiv/kostenschaetzung.h"
#include "ui/archiv/plangruppen.h"
#include "ui/archiv/seite.h"
#include "ui/mod/plattformdienste.h"

namespace {

using testhilfe::LaufenderJob;
using testhilfe::lege;

namespace fs = std::filesystem;
namespace ua = ui::archiv;

// Draws the archive page into a test screen, frame by frame, and collects what the page asks of
// its surroundings: action names, folder dialogs and folders to open. The fixture only records an
// action, it does not carry it out, so "erfassen" in the list means a scan was asked for. Choosing
// an archive folder is different: that starts a real scan job in app.archiv.job, which the test
// has to wait for.
struct Archivseite : ::testing::Test {
    guitest::Bildschirm b{ImVec2(1180.0f, 2400.0f)};
    main::App app;
    // Handed to the page as it stands. A job in app.archiv.job does not set it, so the tests of
    // the busy state set both.
    bool beschaeftigt = false;
    std::vector<std::string> aktionen;
    std::vector<std::optional<fs::path>> dialog_starts;  // where each folder dialog opened
    // What the next folder dialog returns; empty stands for a cancelled dialog. It is read when
    // the dialog is called, so a test can change it between two clicks.
    std::optional<fs::path> dialog_antwort;
    std::vector<fs::path> geoeffnet;
    // The text is new in each frame, so an action is recorded once for each frame that reports it,
    // and a frame without one leaves the list alone. The closure reads the fixture's members
    // through this: changes to app or beschaeftigt count from the next frame on.
    guitest::Zeichnung zeichne = [this] {
        std::string aktion;
        ua::seite(app, beschaeftigt, aktion);
        if (!aktion.empty()) aktionen.push_back(aktion);
    };

    // Both services are globals that the page calls instead of the desktop's dialog and file
    // manager. They have to be in place before the first click on a chooser or on "Öffnen".
    void SetUp() override {
        einstellungen::ENGLISCH = false;
        ui::ORDNERWAHL = [this](const std::optional<fs::path>& start) {
            dialog_starts.push_back(start);
            return dialog_antwort;
        };
        // The return type is written out because the compiler cannot deduce one from the empty
        // braces.
        ui::ORDNER_OEFFNEN = [this](const fs::path& p) -> gemein::Erfolg {
            geoeffnet.push_back(p);
            return {};
        };
        // The expected estimates of this fixture's tests, such as 16–43 $ for 1000 files, hold for
        // this model's list price.
        app.einstellungen.modell = "claude-sonnet-4-5";
    }
    // The closures hold a pointer to this fixture, which is gone after the test. Left in place,
    // the global services would call into a destroyed object in a later test; the language is
    // global too and would carry over.
    void TearDown() override {
        einstellungen::ENGLISCH = false;
        ui::ORDNERWAHL = nullptr;
        ui::ORDNER_OEFFNEN = nullptr;
    }
    bool warte_auf_job() { return testhilfe::warte_auf_ende(app.archiv.job); }
    // Looks at the first place in the last drawn frame where the text stands. A missing text fails
    // the test here and gives false, so an EXPECT_FALSE on the result cannot pass just because the
    // button is absent.
    bool gedimmt(std::string_view text) {
        const auto f = b.finde_erstes(text);
        EXPECT_TRUE(f.has_value()) << text << "\n" << b.alles();
        return f && f->gedimmt;
    }
};

}  // namespace

// Walks through the states in the order a user meets them: no folder, folder, inventory, plan,
// created archive. Each step adds one piece to the state and checks both what appears and what
// must still be absent, so a section that shows too early is noticed as well.
TEST_F(Archivseite, JederZustandZeigtSeineTeileInBeidenSprachen) {
    // Filled by position below, so a new field needs its text at the same place in both the German
    // and the English set.
    struct Texte {
        const char* leer;
        const char* waehlen;
        const char* erfassen;
        const char* ausgeschlossen;
        const char* abschnitt2;
        const char* abschnitt3;
        const char* originale;
        const char* anlegen;
        const char* angelegt;
        const char* oeffnen;
    };
    const Texte deutsch{"Noch kein Ordner gewählt.", "Ordner wählen", "Bestand erfassen", "Ausgeschlossene Unterordner",
                        "2  Analysieren und planen", "3  Der Plan",
                        "Danach auch die Originale im alten Archiv umbenennen (mit Schlagwörtern)",
                        "Neues Archiv anlegen", "Neues Archiv angelegt: /neu.", "Öffnen"};
    const Texte englisch{"No folder selected yet.", "Choose folder", "Scan contents", "Excluded subfolders",
                         "2  Analyse and plan", "3  The plan",
                         "Afterwards also rename the originals in the old archive (with keywords)",
                         "Create new archive", "New archive created: /neu.", "Open"};
    for (const bool en : {false, true}) {
        einstellungen::ENGLISCH = en;
        const Texte& t = en ? englisch : deutsch;
        main::App frisch;
        // Only the archive state is replaced, which takes the second language back to "no folder".
        // The settings in app, the model among them, and the screen stay.
        app.archiv = std::move(frisch.archiv);
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt(t.leer)) << b.alles();
        EXPECT_TRUE(b.zeigt(t.waehlen));
        EXPECT_FALSE(b.zeigt(t.erfassen));
        EXPECT_FALSE(b.zeigt(t.ausgeschlossen));
        EXPECT_FALSE(b.zeigt(t.abschnitt2));

        // A folder without inventory: the exclusion list shows its label and row also when empty.
        app.archiv.ordner = "/home/anna/Archiv";
        // The folder was assigned directly, past the chooser and its checks, so no scan starts and
        // the state without an inventory holds still for the frame.
        b.bild(zeichne);
        EXPECT_FALSE(b.zeigt(t.leer));
        EXPECT_TRUE(b.zeigt("/home/anna/Archiv"));
        EXPECT_TRUE(b.zeigt(t.erfassen));
        EXPECT_TRUE(b.zeigt(t.ausgeschlossen));
        EXPECT_TRUE(b.zeigt(en ? "Exclude folder" : "Ordner ausschließen"));
        EXPECT_FALSE(b.zeigt(en ? "files ·" : "Dateien ·"));
        EXPECT_FALSE(b.zeigt(t.abschnitt2));

        // 1234 files, of which 200 are already known. The size and the 3 excluded files in the
        // expected line come with the example inventory.
        lege(app.archiv.bestand, guitest::beispielbestand(1234, 200));
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt(en ? "1234 files · 294.2 MB · 200 already analysed · 3 excluded"
                               : "1234 Dateien · 294.2 MB · davon 200 schon analysiert · 3 ausgeschlossen"))
            << b.alles();
        EXPECT_TRUE(b.zeigt(t.abschnitt2));
        EXPECT_FALSE(b.zeigt(t.abschnitt3));

        lege(app.archiv.plan, guitest::beispielplan());
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt(t.abschnitt3));
        EXPECT_TRUE(b.zeigt(t.originale));
        EXPECT_TRUE(b.zeigt(t.anlegen));
        EXPECT_FALSE(b.zeigt(t.oeffnen));

        lege(app.archiv.angelegt, std::optional<ui::archiv::Angelegt>(ui::archiv::Angelegt{"/neu"}));
        b.bild(zeichne);
        // The texts are looked for as parts of what is drawn: the box goes on after "/neu." with
        // the names of the report files.
        EXPECT_TRUE(b.zeigt(t.angelegt)) << b.alles();
        ASSERT_TRUE(b.klicke(t.oeffnen, zeichne));
        EXPECT_EQ(geoeffnet.back(), fs::path("/neu"));
    }
}

// The result box names only the report files the creation wrote, says which it could not write,
// and shows the sign of the creation's ending: the tick only when every copy and file is there.
TEST_F(Archivseite, ErgebnisNenntNurGeschriebeneBerichtsdateien) {
    using job::Ausgang;
    // Text and ending vary separately: the first three cases share one text and differ only in the
    // ending, which shows that the sign follows the ending and not the list of missing files.
    const struct {
        std::vector<std::string> fehlen;
        Ausgang ausgang;
        const char* text;
    } faelle[] = {
        {{}, Ausgang::Erfolg, "Neues Archiv angelegt: /neu. Darin _Aktenlotse-Bericht.csv (alt → neu) und _Ordnerstruktur.txt."},
        // Copies failed or were left out by a cancel, every report file written.
        {{}, Ausgang::Warnung, "Neues Archiv angelegt: /neu. Darin _Aktenlotse-Bericht.csv (alt → neu) und _Ordnerstruktur.txt."},
        {{}, Ausgang::Fehlschlag, "Neues Archiv angelegt: /neu. Darin _Aktenlotse-Bericht.csv (alt → neu) und _Ordnerstruktur.txt."},
        // A structure text or chronicle that could not be written leaves the archive usable: a warning.
        {{"_Chronik.html"}, Ausgang::Warnung,
         "Neues Archiv angelegt: /neu. Darin _Aktenlotse-Bericht.csv (alt → neu) und _Ordnerstruktur.txt. Nicht "
         "geschrieben: _Chronik.html – siehe Protokoll."},
        {{"_Ordnerstruktur.txt"}, Ausgang::Warnung,
         "Neues Archiv angelegt: /neu. Darin _Aktenlotse-Bericht.csv (alt → neu). Nicht geschrieben: "
         "_Ordnerstruktur.txt – siehe Protokoll."},
        // Without its report the new archive cannot serve the transfer: failed.
        {{"_Aktenlotse-Bericht.csv"}, Ausgang::Fehlschlag,
         "Neues Archiv angelegt: /neu. Darin _Ordnerstruktur.txt. Nicht geschrieben: _Aktenlotse-Bericht.csv – siehe "
         "Protokoll."},
        {{"_Aktenlotse-Bericht.csv", "_Chronik.html", "_Ordnerstruktur.txt"}, Ausgang::Fehlschlag,
         "Neues Archiv angelegt: /neu. Nicht geschrieben: _Aktenlotse-Bericht.csv, _Chronik.html, "
         "_Ordnerstruktur.txt – siehe Protokoll."},
    };
    const stil::Palette& p = stil::farben();
    const std::string haken = stil::utf8(stil::SYMBOL_HAKEN);
    for (const auto& f : faelle) {
        lege(app.archiv.angelegt, std::optional<ua::Angelegt>(ua::Angelegt{"/neu", f.fehlen, f.ausgang}));
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt(f.text)) << b.alles();
        const auto text = b.finde_erstes("Neues Archiv angelegt");
        ASSERT_TRUE(text.has_value());
        // The ending alone picks sign and colour: a green tick for success, an amber info sign for
        // a warning, a red triangle for a failure.
        const auto [zeichen, farbe] = f.ausgang == Ausgang::Erfolg    ? std::pair(stil::SYMBOL_HAKEN, p.gruen)
                                      : f.ausgang == Ausgang::Warnung ? std::pair(stil::SYMBOL_INFO, p.bernstein)
                                                                      : std::pair(stil::SYMBOL_WARNDREIECK, p.rot);
        const auto gefunden = b.finde(stil::utf8(zeichen));
        ASSERT_FALSE(gefunden.empty()) << f.text;
        // The same sign can stand further up on the page too, so the last one found is taken; the
        // height check below then ties it to the line of the result text, with 6 points of play
        // for the different glyph heights.
        EXPECT_EQ(gefunden.back().farbe, farbe) << f.text;
        EXPECT_NEAR(gefunden.back().min.y, text->min.y, 6.0f);
        // The tick is counted over the whole page: with a warning or failure not even another
        // section may show one that could be read as success.
        if (f.ausgang != Ausgang::Erfolg) {
            EXPECT_EQ(b.anzahl(haken), 0u) << f.text;
        }
    }
}

// Chooses a folder four times: first one, same one again, another one, cancelled dialog. Each real
// choice starts a scan, and the test waits for it before the next click, because a folder is
// refused while a job runs.
TEST_F(Archivseite, OrdnerWaehlenLeertAllesUndNimmtDieKanonischeForm) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Archiv" / "Steuer");
    fs::create_directories(t / "Anderes");
    // The temporary folder's own path may lead through links, so the expected path is resolved in
    // the same way. The dialog's answer "Archiv/Steuer/.." has to come out as this path.
    const fs::path archiv = fs::canonical(t / "Archiv");
    dialog_antwort = t / "Archiv" / "Steuer" / "..";
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Ordner wählen", zeichne));
    EXPECT_EQ(dialog_starts, std::vector<std::optional<fs::path>>{std::nullopt});  // no start folder
    EXPECT_EQ(app.archiv.ordner, archiv);
    ASSERT_TRUE(app.archiv.job.has_value());  // the scan started by itself
    ASSERT_TRUE(warte_auf_job());
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("0 Dateien · 0 B · davon 0 schon analysiert")) << b.alles();

    // What the folder had is gone at once; a job of it still writing into its cells shows nothing here.
    app.archiv.optionen.ausgeschlossen = {"Steuer"};
    // Copies of the pointers to the cells, not of their contents. They stand for a job that began
    // before the new choice and still holds the old cells.
    const auto alter_bestand = app.archiv.bestand;
    const auto alter_plan = app.archiv.plan;
    lege(app.archiv.bestand, guitest::beispielbestand());
    lege(app.archiv.plan, guitest::beispielplan());
    lege(app.archiv.angelegt, std::optional<ui::archiv::Angelegt>(ui::archiv::Angelegt{"/neu"}));
    dialog_antwort = t / "Archiv";
    ASSERT_TRUE(b.klicke("Ordner wählen", zeichne));
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen, std::vector<std::string>{"Steuer"});  // the same folder keeps them
    ASSERT_TRUE(warte_auf_job());
    // Results that arrive late, written into the old cells. They stay off the page only because
    // choosing a folder gives the state new cells; had it merely emptied the old ones, these two
    // lines would bring back 1234 files and a plan of the earlier scan.
    lege(alter_bestand, guitest::beispielbestand());
    lege(alter_plan, guitest::beispielplan());
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("1234 Dateien")) << b.alles();
    EXPECT_FALSE(b.zeigt("3  Der Plan"));
    EXPECT_FALSE(b.zeigt("Neues Archiv angelegt"));

    // Another folder: the exclusions of the first would leave out its files.
    dialog_antwort = t / "Anderes";
    ASSERT_TRUE(b.klicke("Ordner wählen", zeichne));
    EXPECT_EQ(app.archiv.ordner, fs::canonical(t / "Anderes"));
    EXPECT_TRUE(app.archiv.optionen.ausgeschlossen.empty());
    ASSERT_TRUE(warte_auf_job());

    // A cancelled dialog changes nothing.
    dialog_antwort.reset();
    // The click itself succeeds and opens the dialog; it is the empty answer that must leave the
    // folder alone.
    ASSERT_TRUE(b.klicke("Ordner wählen", zeichne));
    EXPECT_EQ(app.archiv.ordner, fs::canonical(t / "Anderes"));
}

// Calls setze_archivordner directly, without a dialog, and checks its three refusals: a running
// job, a link, and a path that is no folder. Each refusal returns false, leaves the folder as it
// was and puts its reason into the status line.
TEST_F(Archivseite, OrdnerWirdAbgewiesenWaehrendEinJobLaeuftUndAlsVerweis) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Archiv");
    fs::create_directories(t / "Neu");
    fs::create_directory_symlink(t / "Neu", t / "Verweis");
    app.archiv.ordner = fs::canonical(t / "Archiv");
    lege(app.archiv.bestand, guitest::beispielbestand());

    {
        LaufenderJob job(app.archiv.job);
        EXPECT_FALSE(ua::setze_archivordner(app, t / "Neu"));
        EXPECT_EQ(app.archiv.ordner, fs::canonical(t / "Archiv"));
        EXPECT_TRUE(app.status_fehler);
        EXPECT_EQ(app.status, "Ordner nicht übernommen: Es läuft noch ein Vorgang – bitte warten oder abbrechen.");
        EXPECT_TRUE(app.archiv.bestand->wert);  // the running job's folder keeps what it shows
        // The job has to end here. Otherwise the calls below would be refused because of it, and
        // the link and the missing folder would not be tested at all.
        job.beende(app.archiv.job);
    }
    // Emptied so that the next text can only come from the next call.
    app.status.clear();
    EXPECT_FALSE(ua::setze_archivordner(app, t / "Verweis"));
    EXPECT_TRUE(app.status_fehler);
    EXPECT_NE(app.status.find("ist ein Verweis"), std::string::npos) << app.status;
    EXPECT_FALSE(ua::setze_archivordner(app, t / "fehlt"));
    EXPECT_NE(app.status.find("ist kein Ordner"), std::string::npos) << app.status;
    EXPECT_EQ(app.archiv.ordner, fs::canonical(t / "Archiv"));
    // The same folder that was refused through the link is accepted by its own path, so it was the
    // link that was refused and not its target.
    EXPECT_TRUE(ua::setze_archivordner(app, t / "Neu"));
    EXPECT_EQ(app.archiv.ordner, fs::canonical(t / "Neu"));
    // The temporary folder is a local of this test and ends before the fixture's app, so the scan
    // of "Neu" is waited for while its folder still exists.
    EXPECT_TRUE(warte_auf_job());
}

// Exclusions are kept as text relative to the archive folder. Every real change of the list,
// adding as well as removing, must ask for one new scan; a repeated or refused folder must ask for
// none. The lengths of both lists are therefore checked together.
TEST_F(Archivseite, AusschliessenNurUnterordnerUndJedeAenderungErfasstNeu) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Archiv" / "Steuer" / "2019 alt");
    fs::create_directories(t / "Archiv" / "Privat");
    // Begins with the same letters as the archive folder but lies beside it. A comparison of the
    // bare path texts would take it for a subfolder.
    fs::create_directories(t / "Archivneu");
    const fs::path archiv = fs::canonical(t / "Archiv");
    app.archiv.ordner = archiv;
    b.bild(zeichne);

    // Two levels down: both names joined by one slash; the dialog opened in the archive folder.
    dialog_antwort = archiv / "Steuer" / "2019 alt";
    ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
    EXPECT_EQ(dialog_starts.back(), archiv);
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen, std::vector<std::string>{"Steuer/2019 alt"});
    EXPECT_EQ(aktionen, std::vector<std::string>{"erfassen"});

    // Again the same: nothing changes, no new scan.
    ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen.size(), 1u);
    EXPECT_EQ(aktionen.size(), 1u);

    // The archive folder itself, a folder outside it and one whose name only begins like it: refused.
    for (const fs::path& fremd : {archiv, t / "Archivneu", t.pfad}) {
        // All three refusals give the same text, so without this the second and third round could
        // pass on the message of the first.
        app.status.clear();
        dialog_antwort = fremd;
        ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
        EXPECT_EQ(app.status, "Nur Unterordner des Archivordners lassen sich ausschließen.") << fremd;
        EXPECT_TRUE(app.status_fehler);
    }
    // Still the one entry and the one scan from the start: three refusals added nothing to either
    // list.
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen.size(), 1u);
    EXPECT_EQ(aktionen.size(), 1u);

    dialog_antwort = archiv / "Privat";
    ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Steuer/2019 alt"));
    EXPECT_TRUE(b.zeigt("Privat"));
    // "Nicht mehr ausschließen" is the icon button at the end of the first row.
    const auto zeile = b.finde_erstes("Steuer/2019 alt");
    ASSERT_TRUE(zeile.has_value());
    aktionen.clear();
    const std::string kreuz = "\xee\x82\x84";  // the remove icon
    const auto knoepfe = b.finde(kreuz);
    // One button for each excluded folder. The rows keep the order in which the folders were
    // added, so "Steuer/2019 alt" is first although "Privat" would sort before it.
    ASSERT_EQ(knoepfe.size(), 2u);
    b.klicke(knoepfe[0].mitte(), zeichne);
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen, std::vector<std::string>{"Privat"});
    EXPECT_EQ(aktionen, std::vector<std::string>{"erfassen"});  // in the same frame

    // While busy the choosers and the list's buttons take no click.
    LaufenderJob job(app.archiv.job);
    beschaeftigt = true;
    b.bild(zeichne);
    EXPECT_TRUE(gedimmt("Ordner wählen"));
    EXPECT_TRUE(gedimmt("Bestand erfassen"));
    EXPECT_TRUE(gedimmt("Ordner ausschließen"));
    aktionen.clear();
    // "Privat" is still in the list and has its button, so the click does land on one; the checks
    // below show that it has no effect while busy.
    b.klicke(b.finde(kreuz)[0].mitte(), zeichne);
    // A true result says that the label was found and clicked, not that the button reacted.
    // Whether it reacted shows in the list of actions, which must stay empty.
    ASSERT_TRUE(b.klicke("Bestand erfassen", zeichne));
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen, std::vector<std::string>{"Privat"});
    EXPECT_TRUE(aktionen.empty());
}

TEST_F(Archivseite, OrdnerMitUngueltigemPfadtextWirdAbgewiesen) {
    testhilfe::TempOrdner t;
    // In UTF-8 the byte e4 opens a character of three bytes, and here the name ends after it, so
    // the path is not valid text. The file system must take names as plain bytes for such a folder
    // to exist, as on Linux.
    const fs::path latin1 = fs::canonical(t.pfad) / "Briefe-\xe4";  // a Latin-1 "ä"
    fs::create_directories(latin1);
    dialog_antwort = latin1;
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Ordner wählen", zeichne));
    EXPECT_FALSE(app.archiv.ordner.has_value());
    EXPECT_FALSE(app.archiv.job.has_value());  // nothing scanned
    EXPECT_TRUE(app.status_fehler);
    // The message has to be drawable itself, so it names the path in a lossy form with the invalid
    // byte replaced.
    EXPECT_EQ(app.status, "Ordner nicht übernommen: Der Pfad " + gemein::utf8_verlustbehaftet(latin1.native()) +
                              " ist kein gültiger Text (UTF-8) – bitte den Ordner umbenennen.");
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Noch kein Ordner gewählt."));
}

TEST_F(Archivseite, ScanZeileNenntOrdnerDieDerScanNichtBetretenKonnte) {
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "Archiv" / "a.pdf", "x");
    testhilfe::schreibe_datei(t / "Archiv" / "Gesperrt" / "b.pdf", "x");
    testhilfe::schreibe_datei(t / "Archiv" / "Auch gesperrt" / "c.pdf", "x");
    // Without any permission bits even the owner can neither list nor enter the folder. A process
    // with root's privileges could, which is why the scan below runs inside its own block.
    fs::permissions(t / "Archiv" / "Gesperrt", fs::perms::none);
    fs::permissions(t / "Archiv" / "Auch gesperrt", fs::perms::none);
    dialog_antwort = t / "Archiv";
    {
        // Must exist before the click, because a new thread starts out with the rights of the
        // thread that creates it. The wait is inside the block as well, so the whole scan runs
        // under these conditions.
        testhilfe::OhneUmgehungDerRechte wie_der_eigentuemer;  // the scan's thread is started by the click
        b.bild(zeichne);
        ASSERT_TRUE(b.klicke("Ordner wählen", zeichne));
        ASSERT_TRUE(warte_auf_job());
    }
    b.bild(zeichne);
    // Only a.pdf counts, one file of one byte. The two locked folders are reported by number and
    // do not make the scan fail.
    EXPECT_TRUE(b.zeigt("1 Dateien · 1 B · davon 0 schon analysiert · 2 Ordner nicht lesbar")) << b.alles();
    einstellungen::ENGLISCH = true;
    // No new scan: the line is built from the stored inventory at each frame, so a change of
    // language shows at once.
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("1 files · 1 B · 0 already analysed · 2 folders unreadable")) << b.alles();
}

// Two links inside the archive, one leading out of it and one to its own subfolder. Excluding the
// first by its target would name a place outside the archive, so it is kept under its own name;
// the second gives the folder it leads to.
TEST_F(Archivseite, VerweisAusDemArchivHinausLaesstSichAusschliessen) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Archiv" / "Steuer");
    fs::create_directories(t / "Woanders" / "Privat");
    fs::create_directory_symlink(t / "Woanders", t / "Archiv" / "Extern");
    fs::create_directory_symlink(t / "Archiv" / "Steuer", t / "Archiv" / "Kurz");
    const fs::path archiv = fs::canonical(t / "Archiv");
    app.archiv.ordner = archiv;
    b.bild(zeichne);
    // The link by its own place; a link within the archive by the folder it leads to, as before.
    dialog_antwort = archiv / "Extern";
    ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
    b.bild(zeichne);  // the new row moved the button down
    dialog_antwort = archiv / "Kurz";
    // The click goes to where the button was in the last drawn frame, hence the extra frame after
    // the first exclusion.
    ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
    b.bild(zeichne);
    // "Extern" is the link's own name; "Kurz" has become "Steuer", the folder behind it.
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen, (std::vector<std::string>{"Extern", "Steuer"}));
    EXPECT_EQ(aktionen, (std::vector<std::string>{"erfassen", "erfassen"}));
    EXPECT_FALSE(app.status_fehler) << app.status;
    // What lies beyond the link is outside the archive.
    dialog_antwort = archiv / "Extern" / "Privat";
    ASSERT_TRUE(b.klicke("Ordner ausschließen", zeichne));
    EXPECT_EQ(app.status, "Nur Unterordner des Archivordners lassen sich ausschließen.");
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen.size(), 2u);
}

// The unit is chosen from the number of bytes before rounding: 1,048,575 is still below one MB, so
// it stays in KB and its 1023.999 is rounded to "1024.0 KB". GB is the largest unit, so 5 × 2^40
// bytes become 5120 GB. Plain bytes have no decimal place.
TEST(Groessentext, Einheiten) {
    const std::pair<std::uint64_t, const char*> faelle[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1'048'575, "1024.0 KB"},
        {1'048'576, "1.0 MB"},
        {5ull << 40, "5120.0 GB"},
    };
    for (const auto& [bytes, text] : faelle) EXPECT_EQ(ua::groessentext(bytes), text) << bytes;
}

TEST(Kostenschaetzung, RechnetNachListenpreisUndTokentabelle) {
    using einstellungen::Aufwand;
    using inhalt::Texterkennung;
    // n = 1000, 3 $ and 15 $ per million: 1000 × (3 × 4500 + 15 × 900) / 1e6 = 27.
    const auto s = ua::schaetze_kosten(1000, "claude-sonnet-4-5", Aufwand::Medium, Texterkennung::NurWoNoetig);
    ASSERT_TRUE(s.has_value());
    // The range runs from 0.6 to 1.6 times the calculated cost: 16.2 and 43.2 dollars, shown below
    // as 16–43. The tokens are 1000 × (4500 + 900) = 5.4 million, shown as 5.
    EXPECT_DOUBLE_EQ(s->niedrig, 0.6 * 27);
    EXPECT_DOUBLE_EQ(s->hoch, 1.6 * 27);
    EXPECT_DOUBLE_EQ(s->mio_tokens, 5.4);
    einstellungen::ENGLISCH = false;
    EXPECT_EQ(ua::schaetzungszeile(1000, "claude-sonnet-4-5", Aufwand::Medium, Texterkennung::NurWoNoetig),
              "Geschätzt: ca. 16–43 $ für 1000 Dateien (≈ 5 Mio. Tokens). Die echten Kosten stehen nach den ersten 50 "
              "Dateien im Protokoll – zum Testen einfach dann abbrechen.");
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(ua::schaetzungszeile(1000, "claude-sonnet-4-5", Aufwand::Medium, Texterkennung::NurWoNoetig),
              "Estimate: about $16–43 for 1000 files (≈ 5 M tokens). The actual cost appears in the log after the "
              "first 50 files – to test, simply cancel then.");
    // A model without a price gives a sentence instead of a number, whatever the count of files.
    EXPECT_EQ(ua::schaetzungszeile(5, "mein-modell", Aufwand::Medium, Texterkennung::NurWoNoetig),
              "No price is known for this model – the run will show the actual cost.");
    einstellungen::ENGLISCH = false;

    // Expected tokens per file: the input depends only on the text recognition, the output only on
    // the effort. XHigh and Max share the same output value.
    struct Fall {
        Aufwand aufwand;
        Texterkennung texterkennung;
        std::uint64_t ein, aus;
    };
    const Fall faelle[] = {
        {Aufwand::Low, Texterkennung::NurWoNoetig, 4500, 500}, {Aufwand::High, Texterkennung::Immer, 6000, 1500},
        {Aufwand::XHigh, Texterkennung::Nie, 2800, 2500},      {Aufwand::Max, Texterkennung::Nie, 2800, 2500},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(ua::eingabetoken(f.texterkennung), f.ein);
        EXPECT_EQ(ua::ausgabetoken(f.aufwand), f.aus);
        // With a million files the total in millions equals the tokens of one file, so the sum can
        // be compared directly: 4500 + 500 = 5000 in the first case.
        const auto k = ua::schaetze_kosten(1'000'000, "claude-sonnet-4", f.aufwand, f.texterkennung);
        ASSERT_TRUE(k.has_value());
        EXPECT_DOUBLE_EQ(k->mio_tokens, static_cast<double>(f.ein + f.aus));
    }
    // A trial run sends only its first files.
    EXPECT_EQ(ua::zu_analysieren(1000, 0), 1000u);
    // Above 0 the limit only ever lowers the count: 1000 files become 100, while 40 files stay 40.
    // A limit of 0, as in the line before, means no trial run and sends all.
    EXPECT_EQ(ua::zu_analysieren(1000, 100), 100u);
    EXPECT_EQ(ua::zu_analysieren(40, 100), 40u);
}

TEST_F(Archivseite, AnalyseabschnittZeigtAnfragenSchaetzungUndKnopf) {
    app.archiv.ordner = "/home/anna/Archiv";
    // 1200 files with 200 known leave 1000 requests, the number that the note, the estimate and
    // the button all have to name.
    lege(app.archiv.bestand, guitest::beispielbestand(1200, 200));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Jede noch unbekannte Datei ist eine Anfrage an Claude – hier 1000.")) << b.alles();
    EXPECT_TRUE(b.zeigt("Geschätzt: ca. 16–43 $ für 1000 Dateien (≈ 5 Mio. Tokens)."));
    ASSERT_TRUE(b.klicke("1000 Dateien analysieren und Struktur planen", zeichne));
    EXPECT_EQ(aktionen, std::vector<std::string>{"analysieren"});

    // Model, effort and text recognition change the estimate in the same frame.
    app.archiv.texterkennung = inhalt::Texterkennung::Nie;
    app.einstellungen.aufwand = einstellungen::Aufwand::Max;
    b.bild(zeichne);
    // 2800 tokens in and 2500 out per file: 1000 × (3 × 2800 + 15 × 2500) / 1e6 = 45.9 dollars,
    // times 0.6 and 1.6 gives 27.54 and 73.44. The 5.3 million tokens are again shown as 5.
    EXPECT_TRUE(b.zeigt("Geschätzt: ca. 28–73 $ für 1000 Dateien (≈ 5 Mio. Tokens).")) << b.alles();
    app.einstellungen.modell = "mein-modell";
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Für dieses Modell ist kein Preis hinterlegt – die tatsächlichen Kosten zeigt der Lauf."));

    // Every file known: no requests, no estimate, and the button only plans.
    lege(app.archiv.bestand, guitest::beispielbestand(30, 30));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("hier 0."));
    EXPECT_FALSE(b.zeigt("Geschätzt"));
    EXPECT_FALSE(b.zeigt("kein Preis hinterlegt"));
    EXPECT_TRUE(b.zeigt("Struktur planen"));
    // The short label is also the end of the long one, so finding it proves little; only the
    // absence of the long one shows that the button has changed.
    EXPECT_FALSE(b.zeigt("Dateien analysieren und Struktur planen"));

    // Busy: the plan button is dimmed and takes no click; the options still change.
    LaufenderJob job(app.archiv.job);
    // The label still reads "Struktur planen" here because the inventory with 30 of 30 known files
    // stays in place.
    beschaeftigt = true;
    aktionen.clear();
    b.bild(zeichne);
    EXPECT_TRUE(gedimmt("Struktur planen"));
    ASSERT_TRUE(b.klicke("Struktur planen", zeichne));
    EXPECT_TRUE(aktionen.empty());
    ASSERT_TRUE(b.klicke("Immer", zeichne));
    // The options belong to the next run, so the page lets them be changed while a job is running.
    EXPECT_EQ(app.archiv.texterkennung, inhalt::Texterkennung::Immer);
    ASSERT_TRUE(b.klicke("Bereits nach Schema benannte Dateien behalten ihren Namen – nur einsortieren", zeichne));
    EXPECT_TRUE(app.archiv.optionen.namen_behalten);
}

// One number holds both the switch and the limit: 0 is off, and ticking the box sets 100.
// Unticking sets 0 again whatever was typed before.
TEST_F(Archivseite, ProbelaufBleibtImBereichUndZaehltInDerSchaetzung) {
    app.archiv.ordner = "/home/anna/Archiv";
    lege(app.archiv.bestand, guitest::beispielbestand(1200, 200));
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("zum Prüfen von Qualität und Kosten"));
    ASSERT_TRUE(b.klicke("Probelauf: nur die ersten", zeichne));
    EXPECT_EQ(app.archiv.probelauf, 100u);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("100"));
    EXPECT_TRUE(b.zeigt("Dateien analysieren – zum Prüfen von Qualität und Kosten, danach einfach weitermachen"));
    // The estimate is for the files the trial run sends; the note still counts the whole archive.
    EXPECT_TRUE(b.zeigt("für 100 Dateien")) << b.alles();
    // Two different counts at the same time: 1000 unknown files in the note, 100 of them in the
    // estimate.
    EXPECT_TRUE(b.zeigt("hier 1000."));

    // A typed number beyond the range is held to it, as is one below.
    for (const auto& [getippt, erwartet] : {std::pair{"999999", 100'000u}, std::pair{"0", 1u}}) {
        // The field is the number on the checkbox's line.
        const auto label = b.finde_erstes("Probelauf: nur die ersten");
        ASSERT_TRUE(label.has_value());
        std::optional<guitest::Fund> feld;
        // The number can stand in other texts as well, such as "für 100 Dateien". The field is the
        // one to the right of the label whose height overlaps the label's line. The text searched
        // for is the current value, so the second round looks for 100000.
        for (const auto& f : b.finde(std::to_string(app.archiv.probelauf)))
            if (f.min.x > label->max.x && f.min.y < label->max.y && f.max.y > label->min.y) feld = f;
        ASSERT_TRUE(feld.has_value()) << b.alles();
        // ImGui keeps one global current context, and GetIO answers for that one. It is set first
        // so that the key goes to this screen.
        ImGui::SetCurrentContext(b.kontext);
        ImGui::GetIO().KeyCtrl = true;
        b.klicke(feld->mitte(), zeichne);  // Ctrl+click: type into the field
        // Released before typing, since with Ctrl held the keys would count as shortcuts and not
        // as text.
        ImGui::GetIO().KeyCtrl = false;
        // Selects the old number, so the typed digits replace it instead of being added to it.
        b.taste(ImGuiKey_A, zeichne, true);
        b.tippe(getippt, zeichne);
        b.taste(ImGuiKey_Enter, zeichne);
        // Further frames after Enter, so that the accepted number is drawn when the next round
        // looks for it.
        b.bilder(2, zeichne);
        // 999999 is cut to 100000 and 0 is raised to 1. A typed 0 must not be stored as it is,
        // because 0 means that the trial run is off.
        EXPECT_EQ(app.archiv.probelauf, erwartet) << getippt;
    }

    ASSERT_TRUE(b.klicke("Probelauf: nur die ersten", zeichne));
    EXPECT_EQ(app.archiv.probelauf, 0u);
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("zum Prüfen von Qualität und Kosten"));
    EXPECT_TRUE(b.zeigt("für 1000 Dateien"));
}

// Draws the same page on a second, narrow screen and compares the drawn rectangles: long texts
// have to wrap inside the card instead of running past its edge or over the next row. Both
// languages are checked because their texts differ in length.
TEST_F(Archivseite, ImSchmalstenFensterBleibtJedeZeileInIhrerKarte) {
    // The page body of the smallest window (900 points wide) is about 635 points wide.
    guitest::Bildschirm schmal{ImVec2(650.0f, 2400.0f)};
    app.archiv.ordner = "/home/anna/Archiv";
    lege(app.archiv.bestand, guitest::beispielbestand(1200, 200));
    const std::string tief = "Haus Gartenstraße/Dachsanierung Nordseite 2019 mit Gerüst und Dämmung/Angebote und "
                             "Rechnungen der Handwerker";
    app.archiv.optionen.ausgeschlossen = {tief};
    const std::string kreuz = "\xee\x82\x84";  // the remove icon
    for (const bool englisch : {false, true}) {
        einstellungen::ENGLISCH = englisch;
        const char* notiz = englisch ? "files – to check quality and cost, then simply carry on"
                                     : "Dateien analysieren – zum Prüfen von Qualität und Kosten, danach einfach "
                                       "weitermachen";
        app.archiv.probelauf = 100;
        schmal.bilder(2, zeichne);
        // The card's right edge is taken from the area drawn in the colour of raised surfaces.
        // Texts and buttons have to end 14 points inside it; the half point allows for rounding.
        const float karte_rechts = schmal.flaeche_max(stil::farben().erhoben).x;
        const auto fund = schmal.finde_erstes(notiz);
        ASSERT_TRUE(fund.has_value()) << englisch << "\n" << schmal.alles();
        EXPECT_LE(fund->max.x, karte_rechts - 14.0f + 0.5f) << englisch;
        // The row below starts under the wrapped note, not across it.
        const auto darunter = schmal.finde_erstes(englisch ? "Every file not yet known" : "Jede noch unbekannte Datei");
        ASSERT_TRUE(darunter.has_value());
        EXPECT_GT(darunter->min.y, fund->max.y) << englisch;
        // A deep excluded folder wraps before its button, which stays in the card and can be clicked.
        const auto eintrag = schmal.finde_erstes(tief);
        const auto knopf = schmal.finde_erstes(kreuz);
        ASSERT_TRUE(eintrag && knopf) << schmal.alles();
        // Text and button may touch but not overlap, or a click on the button could meet the text.
        EXPECT_LE(eintrag->max.x, knopf->min.x) << englisch;
        EXPECT_LE(knopf->max.x, karte_rechts - 14.0f + 0.5f) << englisch;
    }
    aktionen.clear();
    // The position comes from the last frame, the English one. The click shows that the button not
    // only lies in the card but also works there.
    schmal.klicke(schmal.finde_erstes(kreuz)->mitte(), zeichne);
    EXPECT_TRUE(app.archiv.optionen.ausgeschlossen.empty());
    EXPECT_EQ(aktionen, std::vector<std::string>{"erfassen"});
}

// Checks the grouping without a screen. The example plan gets a second description for
// "Gesundheit" and two copies of its first entry, one moved to the folder "Steuer" that has no
// description, the other left in its old folder but placed at the end of the plan.
TEST(Plangruppen, NachOrdnerBytesMitBeschreibungenUndZaehlern) {
    auto plan = guitest::beispielplan();
    plan->ordner.push_back({"Gesundheit", "später beschrieben"});
    plan->eintraege.push_back(plan->eintraege[0]);
    plan->eintraege.back().neuer_ordner = "Steuer";
    // A folder met again after others still joins its group, in plan order.
    plan->eintraege.push_back(plan->eintraege[0]);
    // The index of the copy that stayed in the first entry's folder. Groups hold indices into the
    // plan's entries, not copies of them.
    const std::size_t spaeter = plan->eintraege.size() - 1;
    const auto g = ua::gruppiere_plan(plan);
    std::vector<std::string> ordner;
    for (const auto& gruppe : g.gruppen) ordner.push_back(gruppe.ordner);
    // Sorted by bytes: capital letters come before the underscore and small letters after it, so
    // "privat" stands last, behind the folders that begin with an underscore.
    EXPECT_EQ(ordner, (std::vector<std::string>{"Finanzen/Bank", "Finanzen/Steuer", "Gesundheit", "Steuer",
                                                "Wohnen/Miete", "_Doppelte Dateien", "_Nicht lesbar",
                                                "_Sammelscans zur Durchsicht", "_Unklar", "privat"}));
    EXPECT_EQ(g.gruppen[0].kopf, "Finanzen/Bank   (3)");
    EXPECT_EQ(g.gruppen[0].eintraege, (std::vector<std::size_t>{0, 1, spaeter}));
    EXPECT_EQ(g.gruppen[2].beschreibung, "später beschrieben");  // the later of two wins
    EXPECT_FALSE(g.gruppen[3].beschreibung.has_value());
    // The example has 11 entries, one of each kind from 1 to 5 and so 6 of kind 0. The two copies
    // of the first entry make it 8.
    EXPECT_EQ(g.je_art[0], 8u);
    for (std::size_t art = 1; art <= 5; ++art) EXPECT_EQ(g.je_art[art], 1u) << art;

    // Grouped once per plan: the same plan gives the same groups, another plan new ones.
    ua::Planansicht ansicht;
    const ua::Plangruppen* erst = &ua::plangruppen(ansicht, plan);
    // Remembered before the second call. If the groups were built again for the same plan, their
    // storage would normally lie elsewhere.
    const auto* gruppen = erst->gruppen.data();
    EXPECT_EQ(ua::plangruppen(ansicht, plan).gruppen.data(), gruppen);
    // A copy with equal contents is still another plan: the groups are kept by the identity of the
    // plan object, not by comparing what is in it.
    auto anderer = std::make_shared<archiv::Plan>(*plan);
    EXPECT_EQ(ua::plangruppen(ansicht, anderer).plan, anderer);
}

TEST_F(Archivseite, PlanansichtMitChipsOrdnerbaumUndZeilen) {
    auto plan = guitest::beispielplan();
    lege(app.archiv.plan, plan);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("bitte ansehen – noch ist nichts angelegt"));
    EXPECT_TRUE(b.zeigt("Neues Archiv: /home/anna/Archiv – neu geordnet 2025-03-14"));
    // The folder chip is not the number of groups in the tree, which has nine for this plan with
    // "privat" and the folders beginning with an underscore.
    for (const char* chip : {"11 Dateien", "4 Ordner", "1 unklar", "1 Sammelscans", "1 nicht lesbar", "1 doppelt",
                             "1 unverändert übernommen"})
        EXPECT_TRUE(b.zeigt(chip)) << chip << "\n" << b.alles();
    EXPECT_EQ(b.finde_erstes("1 unklar")->farbe, stil::farben().bernstein);
    EXPECT_EQ(b.finde_erstes("1 nicht lesbar")->farbe, stil::farben().rot);

    // Collapsed at first, in byte order of the folder text.
    const auto steuer = b.finde_erstes("Finanzen/Steuer   (2)");
    const auto unklar = b.finde_erstes("_Unklar   (1)");
    const auto privat = b.finde_erstes("privat   (1)");
    ASSERT_TRUE(steuer && unklar && privat) << b.alles();
    // A smaller y is higher on the page, so the three heights give the order of the groups.
    EXPECT_LT(steuer->min.y, unklar->min.y);
    EXPECT_LT(unklar->min.y, privat->min.y);
    EXPECT_FALSE(b.zeigt("2023-06-12 Bescheid Einkommensteuer Finanzamt.pdf"));

    ASSERT_TRUE(b.klicke("Finanzen/Steuer   (2)", zeichne));
    // The rows of an opened group are looked for after one more frame, in which the group is drawn
    // open from the start.
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Steuerbescheide und Belege für die Erklärung"));
    EXPECT_TRUE(b.zeigt("2023-06-12 Bescheid Einkommensteuer Finanzamt.pdf"));
    EXPECT_TRUE(b.zeigt("← Post/2023/Scan_0107.pdf"));
    const auto hinweis = b.finde_erstes("Datum 1899-05-01 unplausibel – bitte prüfen");
    ASSERT_TRUE(hinweis.has_value());
    EXPECT_EQ(hinweis->farbe, stil::farben().bernstein);
    // A folder with no description shows none.
    ASSERT_TRUE(b.klicke("_Unklar   (1)", zeichne));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("XXXX-XX-XX Notiz.pdf"));

    // The open state belongs to the folder's text: it survives a new plan with other counts.
    auto neu = guitest::beispielplan();
    // Removes the one entry with the implausible date. The header changes from "(2)" to "(1)" with
    // it, so a group remembered by its header text would fall shut here.
    std::erase_if(neu->eintraege, [](const archiv::PlanEintrag& e) { return e.neuer_name.starts_with("1899"); });
    lege(app.archiv.plan, neu);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Finanzen/Steuer   (1)"));
    EXPECT_TRUE(b.zeigt("2023-06-12 Bescheid Einkommensteuer Finanzamt.pdf"));
    ASSERT_TRUE(b.klicke("Finanzen/Steuer   (1)", zeichne));
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("2023-06-12 Bescheid Einkommensteuer Finanzamt.pdf"));
}

TEST_F(Archivseite, OrdnergruppenOeffnenUndSchliessenSichMitDerMaus) {
    lege(app.archiv.plan, guitest::beispielplan());
    b.bild(zeichne);
    // If the header is missing, the test fails here but goes on with a point outside the screen,
    // where the following click meets nothing.
    auto kopf = [&](std::string_view text) {
        const auto f = b.finde_erstes(text);
        EXPECT_TRUE(f.has_value()) << text << "\n" << b.alles();
        return f ? f->mitte() : ImVec2(-100.0f, -100.0f);
    };
    const char* name = "2023-06-12 Bescheid Einkommensteuer Finanzamt.pdf";
    const char* warnung = "Datum 1899-05-01 unplausibel – bitte prüfen";

    // A hand keeps the button down for a few frames; the release opens the group all the same.
    b.klicke_langsam(kopf("Finanzen/Steuer   (2)"), zeichne);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt(name)) << b.alles();
    EXPECT_TRUE(b.zeigt(warnung));
    b.bilder(30, zeichne);  // half a second: the next click is no double click
    b.klicke_langsam(kopf("Finanzen/Steuer   (2)"), zeichne);
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt(name));
    EXPECT_FALSE(b.zeigt(warnung));

    // A double click opens a group as one click does; its second click does not close it again.
    b.doppelklicke(kopf("_Unklar   (1)"), zeichne);
    b.bilder(2, zeichne);
    EXPECT_TRUE(b.zeigt("XXXX-XX-XX Notiz.pdf")) << b.alles();
    EXPECT_TRUE(b.zeigt("Einordnung unsicher"));
    b.bilder(30, zeichne);
    b.klicke_langsam(kopf("_Unklar   (1)"), zeichne);
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("Einordnung unsicher"));

    // Pressed on a header and released beside the tree: no click.
    b.druecke(kopf("Gesundheit   (1)"), zeichne);
    b.bilder(3, zeichne);
    // The pointer moves off the header while the button is still down. A group that reacted to the
    // press instead of the release would already be open.
    b.maus_auf(ImVec2(1170.0f, 2300.0f));
    b.lasse_los(zeichne);
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("2024-03-04 Rechnung Zahnarzt Dr. Weber AM.pdf"));
}

// In ImGui labels, "##" hides the rest of the text from view, and "###" makes only what follows
// count for the identity of the element. Folder names come from outside and may contain both, so
// they have to be shown in full, and groups with similar names have to open separately.
TEST_F(Archivseite, OrdnernamenVonClaudeSindKlartext) {
    auto plan = std::make_shared<archiv::Plan>();
    plan->ziel = "/neu";
    auto eintrag = [](std::string ordner, std::string name) {
        archiv::PlanEintrag e;
        e.neuer_ordner = std::move(ordner);
        e.neuer_name = std::move(name);
        e.alter_pfad = "a.pdf";
        return e;
    };
    // Two pairs that share the part before the marks: shown as ordinary labels they would read
    // "Steuer" twice and "Bank" twice.
    plan->eintraege = {eintrag("Steuer##2020", "eins.pdf"), eintrag("Steuer##2021", "zwei.pdf"),
                       eintrag("Bank###x", "drei.pdf"), eintrag("Bank###y", "vier.pdf")};
    lege(app.archiv.plan, plan);
    b.bild(zeichne);
    for (const char* kopf : {"Steuer##2020   (1)", "Steuer##2021   (1)", "Bank###x   (1)", "Bank###y   (1)"})
        EXPECT_TRUE(b.zeigt(kopf)) << kopf << "\n" << b.alles();
    // Opening one opens that one alone.
    ASSERT_TRUE(b.klicke("Steuer##2020   (1)", zeichne));
    ASSERT_TRUE(b.klicke("Bank###x   (1)", zeichne));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("eins.pdf"));
    EXPECT_FALSE(b.zeigt("zwei.pdf"));
    EXPECT_TRUE(b.zeigt("drei.pdf"));
    EXPECT_FALSE(b.zeigt("vier.pdf"));
}

// Runs once at the limit and once just above it. With 500 entries all rows are there and no
// remainder is named; with 501 the last one is replaced by the line "… und 1 weitere".
TEST_F(Archivseite, HoechstensFuenfhundertZeilenJeOrdner) {
    for (const std::size_t n : {std::size_t{500}, std::size_t{501}}) {
        auto plan = std::make_shared<archiv::Plan>();
        plan->ziel = "/neu";
        for (std::size_t i = 0; i < n; ++i) {
            archiv::PlanEintrag e;
            e.neuer_ordner = "Post";
            e.neuer_name = "Brief " + std::to_string(i) + ".pdf";
            e.alter_pfad = "scan.pdf";
            plan->eintraege.push_back(e);
        }
        // Hides the fixture's screen of the same name for this round. With the new archive state
        // below, the group "Post" also starts closed again; were it still open from the first
        // round, the click would close it.
        guitest::Bildschirm b{ImVec2(1180.0f, 2400.0f)};  // the tree's scroll position starts at the top
        main::App frisch;
        app.archiv = std::move(frisch.archiv);
        lege(app.archiv.plan, plan);
        b.bild(zeichne);
        const auto kopf = b.finde_erstes("Post   (" + std::to_string(n) + ")");
        ASSERT_TRUE(kopf.has_value()) << b.alles();
        b.klicke_langsam(kopf->mitte(), zeichne);
        b.bild(zeichne);
        EXPECT_TRUE(b.zeigt("Brief 0.pdf"));
        // The tree scrolls in its own area of at most 420 points; its end shows what is beyond the limit.
        b.maus_auf(ImVec2(kopf->min.x + 50.0f, kopf->max.y + 100.0f));
        for (int i = 0; i < 20; ++i) {
            ImGui::SetCurrentContext(b.kontext);
            // ImGui clears the wheel after each frame, so it is set again for every step. The
            // pointer was placed over the tree because the wheel scrolls the area under it.
            ImGui::GetIO().MouseWheel = -100.0f;
            b.bild(zeichne);
        }
        EXPECT_TRUE(b.zeigt("Brief 499.pdf")) << n << "\n" << b.alles();
        // The names count from 0, so the 500 permitted rows end with "Brief 499.pdf".
        EXPECT_FALSE(b.zeigt("Brief 500.pdf"));
        EXPECT_EQ(b.zeigt("… und 1 weitere"), n == 501) << n;
        // Only the rows in sight were laid out.
        EXPECT_FALSE(b.zeigt("Brief 100.pdf"));
    }
}

TEST_F(Archivseite, PlanknoepfeGebenIhreAktionUndRuhenWaehrendEinJobLaeuft) {
    lege(app.archiv.plan, guitest::beispielplan());
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Neues Archiv anlegen", zeichne));
    ASSERT_TRUE(b.klicke("Neu planen", zeichne));
    ASSERT_TRUE(b.klicke("Plan als CSV speichern", zeichne));
    // "Neu planen" sends the same action as the button of the analysis section; planning again has
    // no action of its own.
    EXPECT_EQ(aktionen, (std::vector<std::string>{"anlegen", "analysieren", "csv"}));

    LaufenderJob job(app.archiv.job);
    beschaeftigt = true;
    aktionen.clear();
    // Puts the result box on the page, since "Öffnen" does not show without a created archive.
    lege(app.archiv.angelegt, std::optional<ui::archiv::Angelegt>(ui::archiv::Angelegt{"/neu"}));
    b.bild(zeichne);
    for (const char* knopf : {"Neues Archiv anlegen", "Neu planen", "Plan als CSV speichern"}) {
        EXPECT_TRUE(gedimmt(knopf)) << knopf;
        ASSERT_TRUE(b.klicke(knopf, zeichne));
    }
    EXPECT_TRUE(aktionen.empty());
    // The tree, the originals checkbox and "Öffnen" stay usable.
    ASSERT_TRUE(b.klicke("Gesundheit   (1)", zeichne));
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("2024-03-04 Rechnung Zahnarzt Dr. Weber AM.pdf"));
    ASSERT_TRUE(b.klicke("Danach auch die Originale im alten Archiv umbenennen (mit Schlagwörtern)", zeichne));
    // The box is ticked from the start, so one click turns the renaming of the originals off.
    EXPECT_FALSE(app.archiv.optionen.originale_umbenennen);
    EXPECT_FALSE(gedimmt("Öffnen"));
    ASSERT_TRUE(b.klicke("Öffnen", zeichne));
    EXPECT_EQ(geoeffnet.size(), 1u);
}
