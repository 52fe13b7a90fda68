// The scan and analysis jobs of the archive screen against the fake Messages API.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archiv/analyselauf.h"
#include "archiv/journal.h"
#include "dateien/md5.h"
#include "dateien/dateiname.h"
#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/jobtest.h"
#include "hilfe/laufender_job.h"
#include "hilfe/lesefehler.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/planung_fake.h"
#include "hilfe/rechte.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"
#include "ui/archiv/analyse_job.h"
#include "ui/archiv/bestand_job.h"

namespace {

namespace fs = std::filesystem;
using testhilfe::schreibe_datei;

// The fake answers every document request by its file name; the names it was asked for are kept.
struct Antworten {
    // Guards gefragt, because requests of several workers are answered at once. The other members
    // are atomic or are set while no job runs.
    std::mutex sperre;
    std::vector<std::string> gefragt;
    std::atomic<bool> ausfall{false};          // every request gets a 529
    std::set<std::string> zu_gross;            // files whose requests always get a 429 (set before the run)
    std::function<void(const std::string&)> beim_fragen;  // called with the file name of each request
    std::atomic<std::size_t> abbruch_nach{0};  // cancel after this many answers (0: never)
    // Points at the flag of the run and is not owned; while it is null, abbruch_nach has no
    // effect.
    std::atomic<bool>* abbrechen = nullptr;

    // Refused requests return before the name is noted, so gefragt lists the requests that got an
    // answer. Tests that let a run fail and then repeat it rely on this: a file refused in the
    // first run and answered in the second counts once.
    testhilfe::FakeAntwort beantworte(const testhilfe::FakeAnfrage& anfrage) {
        if (ausfall.load()) return testhilfe::api_fehler(529, "Overloaded");
        const std::string name = testhilfe::dateiname_der_anfrage(anfrage);
        if (zu_gross.contains(name)) return testhilfe::api_fehler(429, "Request too large for your rate limit");
        if (beim_fragen) beim_fragen(name);
        std::size_t n = 0;
        {
            // Adding the name and reading the count under one lock gives every request a number of
            // its own; beim_fragen has already run by then, outside the lock.
            std::lock_guard<std::mutex> g(sperre);
            gefragt.push_back(name);
            n = gefragt.size();
        }
        // The flag is set before the answer goes out, and the answer is still delivered. The run
        // therefore sees a cancel while a paid answer is on its way, and has to journal that
        // answer.
        if (abbrechen != nullptr && abbruch_nach.load() > 0 && n >= abbruch_nach.load()) abbrechen->store(true);
        // The file name without its extension becomes the topic, so "Brief 101.txt" yields "Brief
        // 101" and a test can tell from a journal entry or a planned name which file the answer
        // belonged to.
        const std::string stamm = name.substr(0, name.rfind('.'));
        return testhilfe::erfolg(testhilfe::info("2023-05-01", "Brief", stamm, "Stadtwerke", {"Strom"}, "Ein Brief."));
    }
    std::vector<std::string> namen() {
        std::lock_guard<std::mutex> g(sperre);
        return gefragt;
    }
};

// Runs the archive jobs on a temporary archive, with the fake API answering. The slots bestand and
// plan, the cancel flag and the list of names asked for live as long as the test, so a second run
// in the same test meets what the first one left, as it would in the program.
class ArchivJobTest : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    fs::path archiv = tmp / "Archiv";
    testhilfe::FakeClaude claude;
    testhilfe::OhneWarten ohne_warten;
    Antworten antworten;
    testhilfe::Planungsfake planung;
    std::atomic<bool> abbrechen{false};
    einstellungen::Settings settings;
    ui::archiv::Bestandsplatz bestand = ui::neuer_platz<std::shared_ptr<archiv::Bestand>>();
    ui::archiv::Planplatz plan = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
    archiv::ArchivOptionen optionen;

    void SetUp() override {
        setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1);
        testhilfe::frischer_zustand();
        settings.api_key = "sk-test";
        settings.parallel = 8;
        antworten.abbrechen = &abbrechen;
        planung.struktur = {{"01 Post", "Briefe"}};
        planung.zuordnung = [](const testhilfe::Promptzeile&) { return std::string("01 Post"); };
        // Requests are told apart by the schema they ask for: "erkennbar" is a document to
        // analyse, the other three belong to the planning. Planning requests thus do not show up
        // in antworten.gefragt and do not disturb the counts of documents.
        claude.beantworter(testhilfe::nach_schema(
            {{"erkennbar", [this](const testhilfe::FakeAnfrage& a) { return antworten.beantworte(a); }},
             {"zuordnung", [this](const testhilfe::FakeAnfrage& a) { return planung(a); }},
             {"eintraege", [this](const testhilfe::FakeAnfrage& a) { return planung(a); }},
             {"ordner", [this](const testhilfe::FakeAnfrage& a) { return planung(a); }}}));
    }
    // The language is global to the process; resetting it here also covers tests that switch it on
    // and end early at a failed ASSERT.
    void TearDown() override { einstellungen::ENGLISCH = false; }

    // `anzahl` letters of distinct content in nested folders.
    void briefe(std::size_t anzahl) {
        // Files 0, 1 and 2 go to Post, Post/Bank and Post/Bank/2023, then it starts over. Counting
        // names from 100 keeps them at three digits, so listing order is number order. The names
        // differ across folders as well, which the fake needs because it knows a request by its
        // bare file name.
        for (std::size_t i = 0; i < anzahl; ++i) {
            const std::string ordner = i % 3 == 0 ? "Post" : i % 3 == 1 ? "Post/Bank" : "Post/Bank/2023";
            schreibe_datei(archiv / ordner / ("Brief " + std::to_string(100 + i) + ".txt"),
                           testhilfe::brieftext("Brief " + std::to_string(i)));
        }
    }

    // Calls the job function directly instead of through job::starte, so the run is over when this
    // returns. With probelauf 0 everything is analysed and then planned; any other number limits
    // the analysis and leaves the planning out. The state of the run stays readable in kanal.job.
    job::Job& analysiere(testhilfe::Kanal& kanal, std::uint64_t probelauf = 0) {
        ui::archiv::analysiere_und_plane(kanal.an, abbrechen, archiv, optionen, settings, bestand, plan, probelauf,
                                         true, true, inhalt::Texterkennung::NurWoNoetig);
        return kanal.hole();
    }

    // Takes the pointer under the slot's lock and hands out a share of it, so the inventory stays
    // alive for the caller even if a job replaces the slot's value.
    std::shared_ptr<archiv::Bestand> im_platz() {
        std::lock_guard<std::mutex> g(bestand->sperre);
        return bestand->wert;
    }

    // Claude was asked this many times for documents in all, for each file once.
    void erwarte_jede_einmal_gefragt(std::size_t anzahl) {
        // Both counts are needed: the first finds files that were left out or asked for twice, the
        // second finds one file asked for twice in place of another. gefragt is not emptied
        // between runs, so this covers all runs of a test together.
        const auto namen = antworten.namen();
        EXPECT_EQ(namen.size(), anzahl);
        EXPECT_EQ(std::set<std::string>(namen.begin(), namen.end()).size(), anzahl);
    }

    static std::vector<job::Protokollzeile> zeilen(const job::Job& j, job::ProtokollArt art) {
        std::vector<job::Protokollzeile> aus;
        std::copy_if(j.protokoll.begin(), j.protokoll.end(), std::back_inserter(aus),
                     [&](const auto& z) { return z.art == art; });
        return aus;
    }
};

TEST_F(ArchivJobTest, ScansThenAnalysesEveryDistinctContentOnceAndJournalsEveryOutcome) {
    briefe(52);
    const std::string original = testhilfe::brieftext("das Original");
    schreibe_datei(archiv / "A-Original.txt", original);
    schreibe_datei(archiv / "Z-Kopie.txt", original);  // listed last: the original is known by then
    schreibe_datei(archiv / "Scans/Rechnung.pdf", testhilfe::einfaches_pdf({testhilfe::brieftext("pdf")}));
    fs::create_directories(archiv / "Word");
    testhilfe::schreibe_docx(archiv / "Word/Vertrag.docx",
                             "<w:p><w:r><w:t>" + testhilfe::brieftext("docx") + "</w:t></w:r></w:p>");
    schreibe_datei(archiv / "Bilder/Foto.png", "\x89PNG\r\n\x1a\n-fake-");
    schreibe_datei(archiv / "Sonstiges/daten.bin", "\x01\x02");
    schreibe_datei(archiv / "Kaputt.pdf", "kein PDF");
    schreibe_datei(archiv / ".versteckt.txt", "hidden");
    schreibe_datei(archiv / "Alt/2019/alt.txt", "alt");
    schreibe_datei(archiv / "alt/auch.txt", "auch alt");
    schreibe_datei(archiv / "Name\xff.txt", "kein UTF-8");
    // Also matches the folder "alt": the comparison ignores case, which is why two excluded files
    // are expected below.
    optionen.ausgeschlossen = {"Alt"};
    // The seven are the original, its copy, the PDF, the Word file, the picture, daten.bin and the
    // damaged PDF. The hidden file, the two under the excluded folders and the one whose name is
    // not UTF-8 do not count.
    const std::size_t dateien = 52 + 7;

    testhilfe::Kanal scan;
    ui::archiv::erfasse_bestand(scan.an, abbrechen, archiv, optionen.ausgeschlossen, bestand);
    const job::Job& gescannt = scan.hole();
    EXPECT_EQ(gescannt.ergebnis, std::to_string(dateien) + " Dateien erfasst");
    ASSERT_EQ(gescannt.protokoll.size(), 2u);
    EXPECT_EQ(gescannt.protokoll[0], (job::Protokollzeile{"Bestand", "wird erfasst \u2026", job::ProtokollArt::Info}));
    EXPECT_EQ(gescannt.protokoll[1].art, job::ProtokollArt::Warnung);
    ASSERT_TRUE(im_platz());
    EXPECT_EQ(im_platz()->dateien.size(), dateien);
    EXPECT_EQ(im_platz()->ausgeschlossen.size(), 2u);
    EXPECT_EQ(im_platz()->bekannt, 0u);

    testhilfe::Kanal kanal;
    const job::Job& j = analysiere(kanal);
    // The files to reorganise and the two excluded ones, in the one folder Claude proposed.
    EXPECT_EQ(j.ergebnis, "Plan fertig: " + std::to_string(dateien + 2) + " Dateien in 1 Ordnern \u2013 bitte prüfen");
    // 59 files are up for analysis, while the plan covers 61: excluded files are not analysed but
    // still get a line in the plan.
    EXPECT_EQ(j.gesamt, dateien);
    EXPECT_EQ(j.erledigt, 1u);  // after the analysis, the planning counts its one assignment batch
    EXPECT_EQ(j.protokoll.front(), (job::Protokollzeile{std::to_string(dateien) + " Dateien zu analysieren",
                                                        "0 schon bekannt", job::ProtokollArt::Info}));
    // One request per distinct content: the damaged PDF fails before any, the copy comes from the original.
    const auto namen = antworten.namen();
    // 59 files less the damaged PDF and the copy give 57 requests; the picture and daten.bin are
    // asked about like any other file.
    EXPECT_EQ(namen.size(), dateien - 2);
    EXPECT_EQ(std::set<std::string>(namen.begin(), namen.end()).size(), namen.size());
    EXPECT_EQ(std::count(namen.begin(), namen.end(), "Z-Kopie.txt"), 0);
    EXPECT_LE(claude.hoechste_gleichzeitigkeit(), 8u);

    const auto fehler = zeilen(j, job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, "Kaputt.pdf");
    EXPECT_EQ(zeilen(j, job::ProtokollArt::Ok).size(), dateien - 1 + 1);  // and the proposed structure
    const auto kosten = std::find_if(j.protokoll.begin(), j.protokoll.end(), [](const auto& z) { return z.titel == "Kosten"; });
    ASSERT_NE(kosten, j.protokoll.end());
    // The line is written when the 50th file is finished, so it needs an archive of at least 50
    // files to appear.
    EXPECT_TRUE(kosten->detail.starts_with("50/" + std::to_string(dateien) + ": bisher ")) << kosten->detail;

    const archiv::Journal journal = archiv::lade_journal(archiv);
    // The journal lies in the data folder, not in the archive, so an analysis adds no file to what
    // it is cataloguing.
    EXPECT_TRUE(fs::exists(tmp / "daten" / "archiv" / archiv::journal_pfad(archiv).filename()));
    ASSERT_EQ(journal.eintraege.size(), dateien);
    for (const auto& [rel, e] : journal.eintraege) {
        // Exactly one of result and error is set on a finished entry. A third state, with neither,
        // marks a file as pending; the outage tests below depend on it.
        EXPECT_EQ(e.ergebnis.has_value(), rel != "Kaputt.pdf") << rel;
        EXPECT_EQ(e.fehler.has_value(), rel == "Kaputt.pdf") << rel;
        EXPECT_EQ(e.md5.size(), 32u) << rel;
    }
    EXPECT_EQ(journal.eintraege.at("Z-Kopie.txt").md5, journal.eintraege.at("A-Original.txt").md5);
    EXPECT_EQ(journal.eintraege.at("Z-Kopie.txt").ergebnis, journal.eintraege.at("A-Original.txt").ergebnis);
    EXPECT_EQ(journal.eintraege.at("Post/Bank/Brief 101.txt").ergebnis->info.thema, "Brief 101");
    ASSERT_TRUE(im_platz());
    // The damaged PDF counts as known too: an error that lies in the content is a final outcome,
    // so the second run below does not try the file again.
    EXPECT_EQ(im_platz()->bekannt, dateien);
    ASSERT_TRUE(plan->wert);
    EXPECT_EQ(plan->wert->eintraege.size(), dateien + 2);
    EXPECT_EQ(plan->wert->quelle, archiv);

    // A second run finds nothing to do and asks nothing.
    testhilfe::Kanal nochmal;
    analysiere(nochmal);
    EXPECT_EQ(nochmal.job.gesamt, 0u);
    EXPECT_EQ(antworten.namen().size(), dateien - 2);
}

TEST_F(ArchivJobTest, WhatTheScanLeavesOutIsSaidAndNeitherAnalysedNorPlanned) {
    briefe(3);
    schreibe_datei(tmp / "Woanders/Privat/geheim.txt", testhilfe::brieftext("geheim"));
    schreibe_datei(tmp / "Woanders/fremd.txt", testhilfe::brieftext("fremd"));
    fs::create_directory_symlink(tmp / "Woanders", archiv / "Extern");
    fs::create_symlink(tmp / "Woanders/fremd.txt", archiv / "Post/fremd.txt");
    schreibe_datei(archiv / "Gesperrt/Brief.txt", testhilfe::brieftext("gesperrt"));
    // Mode 000 keeps the owner from listing the folder but not root, hence the guard further down
    // that takes this privilege away while the jobs run.
    fs::permissions(archiv / "Gesperrt", fs::perms::none);
    schreibe_datei(archiv / "Post/Notiz.teil", "eine Notiz ohne Endung, gestückelt");  // a side file's form
    fs::create_symlink("Brief 100.txt", archiv / "Post/Kopie.txt");  // the file itself is listed
    // A folder whose reading breaks off (a network share that drops).
    schreibe_datei(archiv / "Netz/Brief.txt", testhilfe::brieftext("halb"));
    schreibe_datei(archiv / "Netz/weg.txt", testhilfe::brieftext("weg"));
    // Reading Netz fails at weg.txt. Brief.txt in the same folder must then be missing as well,
    // since the inventory ends at three files: a folder read halfway is left out whole.
    testhilfe::Lesefehler bricht_ab("weg.txt");
    // The lines are compared in order, and they come sorted by path, not in the order the files
    // were made. Capitals sort before small letters, so Post/Notiz.teil stands before
    // Post/fremd.txt.
    const std::vector<job::Protokollzeile> erwartet{
        {(archiv / "Extern").string(), "Verweis auf einen Ordner – nicht verfolgt", job::ProtokollArt::Warnung},
        {(archiv / "Gesperrt").string(),
         "Ordner nicht lesbar (Permission denied (os error 13)) – seine Dateien fehlen im Bestand",
         job::ProtokollArt::Warnung},
        {(archiv / "Netz").string(),
         "Ordner nicht lesbar (Input/output error (os error 5)) – seine Dateien fehlen im Bestand",
         job::ProtokollArt::Warnung},
        {(archiv / "Post/Kopie.txt").string(),
         "Verweis auf eine Datei im Archiv – ausgelassen, die Datei zählt an ihrem eigenen Ort",
         job::ProtokollArt::Warnung},
        {(archiv / "Post/Notiz.teil").string(), "Hat die Form einer Nebendatei von Aktenlotse – ausgelassen",
         job::ProtokollArt::Warnung},
        {(archiv / "Post/fremd.txt").string(), "Verweis auf eine Datei außerhalb des Archivs – ausgelassen",
         job::ProtokollArt::Warnung}};
    testhilfe::OhneUmgehungDerRechte wie_der_eigentuemer;

    testhilfe::Kanal scan;
    ui::archiv::erfasse_bestand(scan.an, abbrechen, archiv, optionen.ausgeschlossen, bestand);
    EXPECT_EQ(scan.zeilen(job::ProtokollArt::Warnung), erwartet);
    EXPECT_EQ(scan.hole().ergebnis, "3 Dateien erfasst");
    ASSERT_TRUE(im_platz());
    EXPECT_EQ(im_platz()->nicht_erfasst.size(), 6u);
    einstellungen::ENGLISCH = true;
    testhilfe::Kanal englisch;
    ui::archiv::erfasse_bestand(englisch.an, abbrechen, archiv, optionen.ausgeschlossen, bestand);
    // Switched back at once, because the analysis below is compared with the German lines again.
    einstellungen::ENGLISCH = false;
    const auto zeilen_englisch = englisch.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(zeilen_englisch.size(), erwartet.size());
    EXPECT_EQ(zeilen_englisch[2].detail,
              "Folder cannot be read (Input/output error (os error 5)) – its files are missing from the inventory");
    EXPECT_EQ(zeilen_englisch[3].detail, "Link to a file inside the archive – left out, the file counts at its own place");

    // The analysis takes the inventory anew, says the same, and neither asks about nor plans them.
    testhilfe::Kanal kanal;
    const job::Job& j = analysiere(kanal);
    EXPECT_EQ(zeilen(j, job::ProtokollArt::Warnung), erwartet);
    auto namen = antworten.namen();
    // Eight workers ask in no fixed order, so the names are sorted before they are compared.
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"Brief 100.txt", "Brief 101.txt", "Brief 102.txt"}));
    ASSERT_TRUE(plan->wert);
    std::vector<std::string> geplant;
    for (const auto& e : plan->wert->eintraege) geplant.push_back(e.alter_pfad);
    std::sort(geplant.begin(), geplant.end());
    EXPECT_EQ(geplant, (std::vector<std::string>{"Post/Bank/2023/Brief 102.txt", "Post/Bank/Brief 101.txt",
                                                 "Post/Brief 100.txt"}));
}

TEST_F(ArchivJobTest, CancelledRunResumesWithOnlyTheRestAndNothingTwice) {
    briefe(40);
    settings.parallel = 4;
    antworten.abbruch_nach = 12;
    testhilfe::Kanal erster;
    EXPECT_EQ(analysiere(erster).ergebnis, "Abgebrochen \u2013 Zwischenstand ist gesichert, später einfach weitermachen");
    EXPECT_EQ(erster.job.ausgang, job::Ausgang::Warnung);  // cancelled, never shown as a success
    const std::size_t erfasst = archiv::lade_journal(archiv).eintraege.size();
    // A range, not a number: when the twelfth answer sets the flag, other workers may be waiting
    // for theirs, and those answers are journaled too.
    EXPECT_GE(erfasst, 12u);
    EXPECT_LT(erfasst, 40u);
    EXPECT_EQ(im_platz()->bekannt, erfasst);

    // Both runs share this flag; left set, it would end the second run before its first file.
    abbrechen = false;
    antworten.abbruch_nach = 0;
    testhilfe::Kanal zweiter;
    analysiere(zweiter);
    EXPECT_EQ(zweiter.job.gesamt, 40 - erfasst);
    EXPECT_EQ(zweiter.job.protokoll.front().detail, std::to_string(erfasst) + " schon bekannt");
    erwarte_jede_einmal_gefragt(40u);
    EXPECT_EQ(archiv::lade_journal(archiv).eintraege.size(), 40u);
}

TEST_F(ArchivJobTest, ACancelAtAnyMomentOfTheAnalysisIsCarriedOnWithoutPayingTwice) {
    settings.parallel = 3;
    // Cancelled before the first file, after the first answer, before the last and after the last.
    for (const std::size_t nach : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{10}}) {
        SCOPED_TRACE("abgebrochen nach " + std::to_string(nach));
        // A folder of its own per round also means a journal of its own, as the journal's path is
        // derived from the archive's.
        archiv = tmp / ("Archiv " + std::to_string(nach));
        // The letters have the same contents in every round. Without a fresh state the memory
        // would answer from the second round on, and the ten requests expected below would not
        // come.
        testhilfe::frischer_zustand();
        briefe(10);
        {
            std::lock_guard<std::mutex> g(antworten.sperre);
            antworten.gefragt.clear();
        }
        plan->wert.reset();  // as the dispatcher empties the slot when it starts the job
        // Zero means "never" to abbruch_nach, so the cancel before the first file has to be set on
        // the flag directly.
        abbrechen = nach == 0;
        antworten.abbruch_nach = nach;
        testhilfe::Kanal erster;
        // This holds even when the cancel comes with the tenth and last answer: nothing is left to
        // analyse, but the run still ends as cancelled and makes no plan. The next run then has a
        // total of 0 and goes straight to the planning.
        EXPECT_EQ(analysiere(erster).ergebnis, "Abgebrochen \u2013 Zwischenstand ist gesichert, später einfach weitermachen");
        EXPECT_FALSE(plan->wert);
        const std::size_t erfasst = archiv::lade_journal(archiv).eintraege.size();
        EXPECT_GE(erfasst, nach);
        EXPECT_EQ(antworten.namen().size(), erfasst);  // every answer that came is journaled

        abbrechen = false;
        antworten.abbruch_nach = 0;
        testhilfe::Kanal zweiter;
        EXPECT_EQ(analysiere(zweiter).ergebnis, "Plan fertig: 10 Dateien in 1 Ordnern \u2013 bitte prüfen");
        EXPECT_EQ(zweiter.job.gesamt, 10 - erfasst);
        erwarte_jede_einmal_gefragt(10u);
    }
}

// The user presses "Abbrechen" while the fake holds the planning at a stage: the plan is still made,
// but the ending is a warning that says how many documents the cancel left unassigned.
TEST_F(ArchivJobTest, ACancelDuringPlanningEndsWithAWarningCountingTheDocumentsLeftUnassigned) {
    briefe(160);  // two assignment batches, of 150 and 10
    testhilfe::Kanal ganz;
    EXPECT_EQ(analysiere(ganz).ergebnis, "Plan fertig: 160 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_EQ(ganz.job.ausgang, job::Ausgang::Erfolg);  // no cancel, no change

    settings.parallel = 1;  // the batch in flight is the only one taken before the cancel
    struct Fall {
        testhilfe::Planungsstufe stufe;
        bool englisch;
        std::string summe;
        std::size_t unklar;
    };
    // Cancelled while the structure is asked for, no folder exists yet and all 160 documents stay
    // unassigned. Cancelled during the first assignment batch, its 150 documents are still placed
    // and the 10 of the second are not. "_Unklar" is not counted among the folders, which gives 0
    // and 1.
    const Fall faelle[] = {
        {testhilfe::Planungsstufe::Struktur, false,
         "Planung abgebrochen: 160 Dokumente nicht zugeordnet, sie liegen in \u201e_Unklar\" \u2013 Plan mit 160 "
         "Dateien in 0 Ordnern bitte prüfen",
         160},
        {testhilfe::Planungsstufe::Zuordnung, true,
         "Planning cut short: 10 documents not assigned, they lie in \u201c_Unklar\u201d \u2013 please review the "
         "plan of 160 files in 1 folders",
         10},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(static_cast<int>(fall.stufe));
        std::atomic<bool> angehalten{false}, weiter{false};
        // Every request goes to the planning fake here. That works because the run above journaled
        // all 160 documents, so no document is asked about again.
        claude.beantworter([&](const testhilfe::FakeAnfrage& a) {
            // exchange lets just the first request of the stage wait; later ones pass. The wait
            // ends after 2000 * 5 ms = 10 s at the latest, so a failing test does not hang.
            if (testhilfe::planungsstufe(a) == fall.stufe && !angehalten.exchange(true))
                for (int i = 0; i < 2000 && !weiter; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return planung(a);
        });
        einstellungen::ENGLISCH = fall.englisch;
        plan->wert.reset();
        std::optional<job::Job> slot;
        // Runs on a thread of its own, unlike analysiere, because the test has to act while the
        // job is held.
        job::starte(slot, ui::archiv::analysiere_und_plane, archiv, optionen, settings, bestand, plan,
                    std::uint64_t{0}, true, true, inhalt::Texterkennung::NurWoNoetig);
        for (int i = 0; i < 2000 && !angehalten; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(angehalten);
        // The cancel must be set before weiter releases the fake. The other way round the job
        // could take up the second batch before it sees the flag, and no document would be left
        // unassigned.
        slot->abbrechen->store(true);  // what the job panel's button does
        weiter = true;
        ASSERT_TRUE(testhilfe::warte_auf_ende(slot));
        EXPECT_EQ(slot->ergebnis, fall.summe);
        EXPECT_EQ(slot->ausgang, job::Ausgang::Warnung);
        ASSERT_TRUE(plan->wert);
        // A cancelled planning still lists every document; none is dropped from the plan.
        ASSERT_EQ(plan->wert->eintraege.size(), 160u);
        std::size_t unklar = 0;
        for (const auto& e : plan->wert->eintraege) {
            if (e.neuer_ordner != "_Unklar") continue;
            ++unklar;
            EXPECT_EQ(e.hinweis, fall.englisch ? "Placement uncertain" : "Einordnung unsicher") << e.alter_pfad;
        }
        EXPECT_EQ(unklar, fall.unklar);
    }
}

TEST_F(ArchivJobTest, TrialRunStopsAtItsCount) {
    briefe(12);
    testhilfe::Kanal kanal;
    EXPECT_EQ(analysiere(kanal, 5).ergebnis,
              "Probelauf beendet \u2013 Zwischenstand gesichert; Probelauf abwählen und weitermachen");
    EXPECT_EQ(kanal.job.gesamt, 5u);
    EXPECT_EQ(antworten.namen().size(), 5u);
    EXPECT_EQ(archiv::lade_journal(archiv).eintraege.size(), 5u);
    EXPECT_EQ(im_platz()->bekannt, 5u);
    EXPECT_FALSE(plan->wert);
    // A trial larger than what is left analyses the rest and still ends as a trial.
    testhilfe::Kanal rest;
    einstellungen::ENGLISCH = true;
    // Seven files are left of twelve, fewer than the 100 allowed. Reaching the end of the archive
    // does not turn the trial into a full run: the ending names the trial, and no planning
    // follows.
    EXPECT_EQ(analysiere(rest, 100).ergebnis, "Trial run finished \u2013 progress saved; untick trial run and carry on");
    EXPECT_EQ(rest.job.ausgang, job::Ausgang::Erfolg);  // what was asked for
    EXPECT_EQ(rest.job.gesamt, 7u);
    EXPECT_EQ(antworten.namen().size(), 12u);
}

TEST_F(ArchivJobTest, AnOutageLeavesFilesPendingInsteadOfUnreadable) {
    briefe(20);
    settings.parallel = 4;
    antworten.ausfall = true;
    testhilfe::Kanal erster;
    const job::Job& j = analysiere(erster);
    EXPECT_EQ(j.ergebnis, "Unterbrochen: Claude ist überlastet. \u2013 Zwischenstand ist gesichert, später einfach weitermachen");
    EXPECT_EQ(j.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_FALSE(plan->wert);
    // Three failures in a row stop the run: the files in flight, and at most the two taken after
    // the first two failures; no further file.
    const auto warnungen = zeilen(j, job::ProtokollArt::Warnung);
    EXPECT_GE(warnungen.size(), archiv::AUSFALLREIHE);
    // With four workers and a row of three this allows 4 + 3 - 1 = 6 files out of 20.
    EXPECT_LE(warnungen.size(), 4u + archiv::AUSFALLREIHE - 1);
    for (const auto& w : warnungen) EXPECT_EQ(w.detail, "Claude ist überlastet.") << w.titel;
    EXPECT_TRUE(zeilen(j, job::ProtokollArt::Fehler).empty());
    // Counts requests, not files: a refused request is repeated, and up to six per file are
    // allowed for, 36 in all.
    EXPECT_LE(claude.anzahl(), (4u + archiv::AUSFALLREIHE - 1) * 6u);
    // The failed files are journaled as pending, none as unreadable.
    const archiv::Journal vorher = archiv::lade_journal(archiv);
    EXPECT_EQ(vorher.eintraege.size(), warnungen.size());
    // Neither result nor error: the entry exists, but the file does not count as known, so the
    // next run takes all 20 again. An error here would have put them down as unreadable for good.
    for (const auto& [rel, e] : vorher.eintraege) EXPECT_TRUE(!e.ergebnis && !e.fehler) << rel;
    EXPECT_EQ(im_platz()->bekannt, 0u);

    antworten.ausfall = false;
    testhilfe::Kanal zweiter;
    EXPECT_EQ(analysiere(zweiter).ergebnis, "Plan fertig: 20 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_EQ(zweiter.job.gesamt, 20u);
    EXPECT_TRUE(zeilen(zweiter.job, job::ProtokollArt::Warnung).empty());
    // Exact although the first run sent many requests, because the fake does not note those it
    // refuses with a 529.
    erwarte_jede_einmal_gefragt(20u);
    const archiv::Journal journal = archiv::lade_journal(archiv);
    ASSERT_EQ(journal.eintraege.size(), 20u);
    for (const auto& [rel, e] : journal.eintraege) EXPECT_TRUE(e.ergebnis && !e.fehler) << rel;
    for (const auto& e : plan->wert->eintraege) EXPECT_EQ(e.neuer_ordner, "01 Post") << e.alter_pfad;
}

TEST_F(ArchivJobTest, OneFileThatAlwaysFailsOutsideItsContentIsPlannedForNowAndTriedAgain) {
    briefe(52);
    schreibe_datei(archiv / "Post" / "Gross.txt", testhilfe::brieftext("zu groß für die Ratenbegrenzung"));
    // This file is refused while the others are answered in between, so the failures do not form a
    // row and the run goes on to the plan.
    antworten.zu_gross = {"Gross.txt"};
    settings.parallel = 4;
    testhilfe::Kanal erster;
    const job::Job& j = analysiere(erster);
    // All 53 files are in the plan, the refused one under "_Nicht lesbar"; that folder is not
    // counted, so the sum still says one folder.
    EXPECT_EQ(j.ergebnis, "Plan fertig: 53 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_EQ(j.ausgang, job::Ausgang::Erfolg);
    EXPECT_TRUE(zeilen(j, job::ProtokollArt::Fehler).empty());
    EXPECT_EQ(zeilen(j, job::ProtokollArt::Ok).size(), 52u + 1u);  // and the proposed structure
    EXPECT_EQ(zeilen(j, job::ProtokollArt::Warnung),
              (std::vector<job::Protokollzeile>{
                  {"Post/Gross.txt", "Zu viele Anfragen \u2013 Ratenbegrenzung.", job::ProtokollArt::Warnung},
                  {"Analyse", "1 Dateien vorerst nicht analysiert \u2013 sie werden beim nächsten Lauf erneut versucht",
                   job::ProtokollArt::Warnung}}));
    EXPECT_EQ(j.protokoll.back().titel, "Analyse");  // said last, right above the summary
    // The file counts among the finished ones: the cost line comes at the 50th of all 53.
    const auto kosten = std::find_if(j.protokoll.begin(), j.protokoll.end(), [](const auto& z) { return z.titel == "Kosten"; });
    ASSERT_NE(kosten, j.protokoll.end());
    EXPECT_TRUE(kosten->detail.starts_with("50/53: bisher ")) << kosten->detail;

    const archiv::Journal journal = archiv::lade_journal(archiv);
    ASSERT_EQ(journal.eintraege.size(), 53u);
    const archiv::Eintrag& offen = journal.eintraege.at("Post/Gross.txt");
    EXPECT_TRUE(!offen.ergebnis && !offen.fehler);
    // The content's hash is kept although the analysis failed.
    EXPECT_EQ(offen.md5.size(), 32u);
    EXPECT_EQ(im_platz()->bekannt, 52u);
    ASSERT_TRUE(plan->wert);
    // Looks into the slot at every call, so after the second run it returns the entry of the new
    // plan. It dereferences the search result directly and so needs the file to be in the plan.
    const auto im_plan = [&] {
        return *std::find_if(plan->wert->eintraege.begin(), plan->wert->eintraege.end(),
                             [](const archiv::PlanEintrag& e) { return e.alter_pfad == "Post/Gross.txt"; });
    };
    EXPECT_EQ(im_plan().neuer_ordner, "_Nicht lesbar");
    // Without a result there is nothing to build a name from, so the file keeps its own.
    EXPECT_EQ(im_plan().neuer_name, "Gross.txt");
    EXPECT_EQ(im_plan().hinweis, "vorerst nicht analysiert \u2013 wird beim nächsten Lauf erneut versucht");

    // Once its request goes through, the next run asks for that file alone and plans it in its folder.
    antworten.zu_gross.clear();
    plan->wert.reset();
    testhilfe::Kanal zweiter;
    EXPECT_EQ(analysiere(zweiter).ergebnis, "Plan fertig: 53 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_EQ(zweiter.job.gesamt, 1u);
    EXPECT_TRUE(zeilen(zweiter.job, job::ProtokollArt::Warnung).empty());
    erwarte_jede_einmal_gefragt(53u);
    EXPECT_TRUE(archiv::lade_journal(archiv).eintraege.at("Post/Gross.txt").ergebnis);
    ASSERT_TRUE(plan->wert);
    EXPECT_EQ(im_plan().neuer_ordner, "01 Post");
    // Built from the fake's answer: the date, the kind, the stem "Gross" as topic and the sender,
    // with the old extension.
    EXPECT_EQ(im_plan().neuer_name, "2023-05-01 Brief Gross Stadtwerke.txt");
}

TEST_F(ArchivJobTest, AFileThatCouldNotBeReadIsAnalysedOnceItIsBack) {
    // As on a disk that went away and came back: the file is listed, gone when its turn comes, and
    // back later with the same size and time.
    briefe(4);
    const fs::path weg = archiv / "Z-Weg.txt";
    const std::string inhalt = testhilfe::brieftext("kommt wieder");
    schreibe_datei(weg, inhalt);
    // Size and time are what the journal compares to recognise an unchanged file. The time is put
    // back further down so that the returned file looks untouched; had its failure been recorded
    // as a final outcome, it would now be skipped.
    const fs::file_time_type zeit = fs::last_write_time(weg);
    settings.parallel = 1;  // the files go in listing order: Z-Weg.txt last
    // Runs at each of the four letters' requests, but fs::remove reports a missing file by its
    // return value and does not throw, so the repeats do no harm.
    antworten.beim_fragen = [&](const std::string&) { fs::remove(weg); };
    testhilfe::Kanal erster;
    const job::Job& j = analysiere(erster);
    // Four, not five: a file that is gone when its turn comes is left out of the plan, unlike one
    // whose request was refused, which is planned under "_Nicht lesbar".
    EXPECT_EQ(j.ergebnis, "Plan fertig: 4 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_TRUE(zeilen(j, job::ProtokollArt::Fehler).empty());
    const auto warnungen = zeilen(j, job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 2u);
    EXPECT_EQ(warnungen[0], (job::Protokollzeile{"Z-Weg.txt", "nicht lesbar: No such file or directory (os error 2)",
                                                 job::ProtokollArt::Warnung}));
    EXPECT_EQ(warnungen[1].titel, "Analyse");
    const archiv::Eintrag offen = archiv::lade_journal(archiv).eintraege.at("Z-Weg.txt");
    EXPECT_TRUE(!offen.ergebnis && !offen.fehler);

    antworten.beim_fragen = nullptr;
    schreibe_datei(weg, inhalt);
    fs::last_write_time(weg, zeit);
    testhilfe::Kanal zweiter;
    EXPECT_EQ(analysiere(zweiter).ergebnis, "Plan fertig: 5 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_EQ(zweiter.job.gesamt, 1u);
    erwarte_jede_einmal_gefragt(5u);
    EXPECT_TRUE(archiv::lade_journal(archiv).eintraege.at("Z-Weg.txt").ergebnis);
    ASSERT_TRUE(plan->wert);
    for (const auto& e : plan->wert->eintraege) EXPECT_EQ(e.neuer_ordner, "01 Post") << e.alter_pfad;
}

TEST_F(ArchivJobTest, FilesThatCannotBeReadInARowDoNotStopTheRun) {
    // Unreadable files (gone, no permission) fail at once and say nothing about the service.
    briefe(4);
    std::vector<fs::path> weg;
    for (int i = 1; i <= 4; ++i) {
        weg.push_back(archiv / ("Z-Weg" + std::to_string(i) + ".txt"));
        schreibe_datei(weg.back(), testhilfe::brieftext("weg " + std::to_string(i)));
    }
    // With one worker the four failures come directly after one another. That is more than the
    // three in a row that end a run during an outage, so the test would stop early if unreadable
    // files were counted there.
    settings.parallel = 1;  // listing order: the four letters first, then the four that vanish
    antworten.beim_fragen = [&](const std::string&) {
        for (const auto& w : weg) fs::remove(w);
    };
    testhilfe::Kanal kanal;
    const job::Job& j = analysiere(kanal);
    EXPECT_EQ(j.ergebnis, "Plan fertig: 4 Dateien in 1 Ordnern \u2013 bitte prüfen");
    EXPECT_EQ(j.ausgang, job::Ausgang::Erfolg);
    EXPECT_EQ(zeilen(j, job::ProtokollArt::Warnung).size(), 5u);  // one per file, one for the run
}

TEST_F(ArchivJobTest, AFailedSaveIsNotReportedAsSaved) {
    briefe(3);
    fs::create_directories(tmp / "daten");
    // A plain file at the place of the journal's folder makes every save fail whatever the user's
    // rights.
    schreibe_datei(tmp / "daten" / "archiv", "a file where the folder belongs");
    testhilfe::Kanal kanal;
    // A trial of three covers all the files and leaves the planning out, so the ending speaks of
    // the save alone.
    const job::Job& j = analysiere(kanal, 3);
    ASSERT_TRUE(j.ergebnis);
    EXPECT_TRUE(j.ergebnis->starts_with("Probelauf beendet \u2013 Zwischenstand konnte nicht gesichert werden: ")) << *j.ergebnis;
    EXPECT_EQ(j.ausgang, job::Ausgang::Fehlschlag);
    const auto warnungen = zeilen(j, job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].titel, "Journal");
    EXPECT_TRUE(warnungen[0].detail.starts_with("Zwischenstand konnte nicht gesichert werden: ")) << warnungen[0].detail;
}

TEST_F(ArchivJobTest, AFullDataFolderKeepsTheLastWholeJournalAndSaysSo) {
    const fs::path daten = tmp / "daten";
    fs::create_directories(daten);
    // Mounting needs privileges the test may not have, so the test is skipped without them.
    if (::mount("tmpfs", daten.c_str(), "tmpfs", 0, "size=48k") != 0) GTEST_SKIP() << "no tmpfs mount here";
    // Unmounts on every way out, including a failed ASSERT. As a local object it goes before the
    // fixture's members, so the mount is gone by the time the temporary folder is cleared away.
    struct Aushaengen {
        fs::path ordner;
        ~Aushaengen() { ::umount(ordner.c_str()); }
    } aushaengen{daten};
    briefe(300);  // a journal of 300 entries outgrows the folder
    testhilfe::Kanal kanal;
    const job::Job& j = analysiere(kanal, 300);
    ASSERT_TRUE(j.ergebnis);
    EXPECT_TRUE(j.ergebnis->starts_with("Probelauf beendet \u2013 Zwischenstand konnte nicht gesichert werden: ")) << *j.ergebnis;
    EXPECT_EQ(j.ausgang, job::Ausgang::Fehlschlag);
    // One warning for the whole run, though the journal is saved again and again as it grows.
    EXPECT_EQ(zeilen(j, job::ProtokollArt::Warnung).size(), 1u);
    // The journal on disk is the last one that fitted, whole; no side file is left.
    const fs::path datei = archiv::journal_pfad(archiv);
    ASSERT_TRUE(archiv::lies_journal_text(testhilfe::lies_datei(datei)));
    const std::size_t gesichert = archiv::lade_journal(archiv).eintraege.size();
    // More than none and fewer than 300 shows that the journal is saved along the way and that a
    // save that does not fit leaves the previous file in place.
    EXPECT_GT(gesichert, 0u);
    EXPECT_LT(gesichert, 300u);
    EXPECT_FALSE(fs::exists(datei.string() + ".tmp"));
}

TEST_F(ArchivJobTest, ADamagedJournalIsSetAsideWithAWarningAndTheRunStartsAfresh) {
    briefe(4);
    const fs::path datei = archiv::journal_pfad(archiv);
    // JSON that breaks off after a key, as a half-written file would.
    schreibe_datei(datei, "{\"quelle\":");
    testhilfe::Kanal kanal;
    const job::Job& j = analysiere(kanal);
    const auto warnungen = zeilen(j, job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    // The warning has to name the file the damaged journal was moved to, so that the user can find
    // it.
    EXPECT_NE(warnungen[0].detail.find(datei.filename().string() + ".defekt"), std::string::npos) << warnungen[0].detail;
    EXPECT_EQ(testhilfe::lies_datei(datei.string() + ".defekt"), "{\"quelle\":");
    EXPECT_EQ(archiv::lade_journal(archiv).eintraege.size(), 4u);
}

TEST_F(ArchivJobTest, PlanningThatIsNotPossibleKeepsNoPlan) {
    briefe(3);
    planung.struktur.clear();  // Claude proposes no folder
    testhilfe::Kanal kanal;
    const job::Job& j = analysiere(kanal);
    const std::string grund = "Claude hat keine Ordnerstruktur geliefert.";
    EXPECT_EQ(j.ergebnis, "Planung nicht möglich: " + grund);
    EXPECT_EQ(j.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(j.protokoll.back(), (job::Protokollzeile{"Planung", grund, job::ProtokollArt::Fehler}));
    EXPECT_FALSE(plan->wert);
    // The analysis is kept when the planning fails, so the second run below has only the planning
    // to repeat.
    EXPECT_EQ(im_platz()->bekannt, 3u);

    planung.struktur = {{"01 Post", "Briefe"}};
    einstellungen::ENGLISCH = true;
    testhilfe::Kanal nochmal;
    EXPECT_EQ(analysiere(nochmal).ergebnis, "Plan ready: 3 files in 1 folders \u2013 please review");
    EXPECT_EQ(nochmal.job.ausgang, job::Ausgang::Erfolg);
    ASSERT_TRUE(plan->wert);
}

TEST_F(ArchivJobTest, KnownContentCostsNoRequest) {
    // Content the journal knows under another name, and content the memory knows.
    const std::string bekannt = testhilfe::brieftext("im Journal"), gemerkt = testhilfe::brieftext("im Gedächtnis");
    schreibe_datei(archiv / "frueher.txt", bekannt);
    testhilfe::Kanal erster;
    // A trial of one file puts the content into the journal without planning anything.
    analysiere(erster, 1);
    ASSERT_EQ(antworten.namen().size(), 1u);
    fs::remove(archiv / "frueher.txt");
    schreibe_datei(archiv / "umbenannt.txt", bekannt);
    schreibe_datei(archiv / "gemerkt.txt", gemerkt);
    analyse::Ergebnis aus_dem_gedaechtnis;
    aus_dem_gedaechtnis.info.erkennbar = true;
    aus_dem_gedaechtnis.info.thema = "Gemerkt";
    // The memory is keyed by the MD5 of the file's bytes, so the name and place of gemerkt.txt do
    // not matter.
    analyse::merke_ergebnis(dateien::md5_text(gemerkt), aus_dem_gedaechtnis);

    testhilfe::Kanal zweiter;
    const job::Job& j = analysiere(zweiter, 10);
    EXPECT_EQ(antworten.namen().size(), 1u);
    const archiv::Journal journal = archiv::lade_journal(archiv);
    // The entry of the removed file is still in the journal; its result is what the renamed file
    // takes over, found by content. at() would throw if the old entry had been dropped.
    EXPECT_EQ(journal.eintraege.at("umbenannt.txt").ergebnis, journal.eintraege.at("frueher.txt").ergebnis);
    EXPECT_EQ(journal.eintraege.at("gemerkt.txt").ergebnis->info.thema, "Gemerkt");
    const auto gespart = std::find_if(j.protokoll.begin(), j.protokoll.end(), [](const auto& z) { return z.titel == "Gespart"; });
    ASSERT_NE(gespart, j.protokoll.end());
    // Neither of the two files caused a request, yet this line counts one.
    EXPECT_EQ(gespart->detail, "1 Dateien waren schon bekannt (Vermerk/Gedächtnis) \u2013 keine Anfrage nötig");
}

// The setting is held between 1 and 16 and never exceeds the number of files: 40 becomes 16, 8
// workers for 3 files become 3. No files and a setting of 0 both still give one worker.
TEST(Analyselauf, WorkerCountsFollowTheSetting) {
    EXPECT_EQ(archiv::analyse_arbeiter(0, 500), 1u);
    EXPECT_EQ(archiv::analyse_arbeiter(8, 3), 3u);
    EXPECT_EQ(archiv::analyse_arbeiter(40, 500), 16u);
    EXPECT_EQ(archiv::analyse_arbeiter(8, 0), 1u);
}

TEST(Analyselauf, CostLineProjectsFromTheRequestsSoFar) {
    claude::Verbrauch basis;
    // The counters start above zero so that the test notices if the cost from before the run were
    // not subtracted: 3.5 - 1.0 = 2.5, and 1000 + 200 + 30 + 4 = 1234 tokens.
    basis.kosten = 1.0;
    basis.eingabe = 100;
    claude::Verbrauch jetzt = basis;
    jetzt.kosten = 3.5;
    jetzt.eingabe = 1100;
    jetzt.ausgabe = 200;
    jetzt.cache_gelesen = 30;
    jetzt.cache_geschrieben = 4;
    // K = 2.5, T = 1234, 40 requests: D = 0.0625, R = 150, H = 0.0625*150*(40/50) + 2.5 = 10.
    EXPECT_EQ(archiv::kostenzeile(jetzt, basis, 40, 10, 50, 200),
              "50/200: bisher 2.50 $ (1234 Tokens, \u00d8 0.062 $ je Anfrage, 10 ohne Anfrage) \u2013 hochgerechnet \u2248 10 $");
    // Nothing asked: one stands for none; at the end the projection is the cost so far.
    einstellungen::ENGLISCH = true;
    // With no request the cost is divided by one, giving 2.500. No file is left, so the projection
    // is 2.5 itself, shown as "$2" by the same rounding to even.
    EXPECT_EQ(archiv::kostenzeile(jetzt, basis, 0, 50, 50, 50),
              "50/50: so far $2.50 (1234 tokens, avg $2.500 per request, 50 without a request) \u2013 projected \u2248 $2");
    // This test has no fixture, so no TearDown puts the language back.
    einstellungen::ENGLISCH = false;
}

}  // namespace
