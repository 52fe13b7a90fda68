// The analysis job: which documents it takes, what each row shows afterwards, reuse without
// requests, worker counts, and that a cancel or a changed list never leaves a row in a false state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyse/gedaechtnis.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"
#include "tags/tags.h"
#include "ui/umbenennen/analyse_job.h"
#include "werkbank.h"

namespace {

namespace fs = std::filesystem;
using namespace ui::umbenennen;
using inhalt::Texterkennung;
using testhilfe::schreibe_datei;

// Runs the analysis against a fake Claude and checks the rows of the shared list and the messages
// of the job. A test writes its documents, creates rows with neue_zeilen, and calls
// analysiere_dokumente, which fills the existing rows and returns when the work is done;
// analysiere bundles these steps. analysiere_auswahl starts earlier: it searches folders and
// replaces the list itself. Rows are changed directly in liste, while progress, log and final
// summary travel through kanal and can be read only after kanal.hole(). The flag abbrechen cancels
// a run, set either beforehand or from the test's thread.
struct AnalyseJobTest : werkbank::JobTest {
    werkbank::Kanal kanal;

    // The page text is made from the name, and the fake answers are assigned by file name too, so
    // a result can be traced to its document.
    fs::path textpdf(const std::string& name) {
        schreibe_datei(ordner / name, testhilfe::einfaches_pdf({werkbank::brieftext(name)}));
        return ordner / name;
    }
    // neue_zeilen comes first because results go into rows that already exist; it replaces the
    // rows of an earlier call. hole() must follow the run, or kanal.job would lack its messages.
    // With bekannte at false, earlier results are not reused.
    std::vector<Vorschlag> analysiere(const std::vector<fs::path>& dokumente, bool bekannte = true,
                                      Texterkennung modus = Texterkennung::NurWoNoetig) {
        neue_zeilen(dokumente);
        analysiere_dokumente(kanal.an, abbrechen, dokumente, settings, bekannte, false, modus, liste);
        kanal.hole();
        return werkbank::zeilen(liste);
    }
};

}  // namespace

TEST_F(AnalyseJobTest, OhneDokumenteBleibtDieListe) {
    // A row from before. It must survive, because the list may only be replaced once there is
    // something to analyse.
    liste->wert.push_back(neuer_vorschlag(ordner / "alt.pdf"));
    // None of the three names passes for a fresh scan, unlike 20250314_121500.pdf in a test below.
    // The content "x" is no real document, but no file gets as far as being read.
    for (const char* name : {"2025-03-14 Rechnung.pdf", "Brief.pdf", "2024-01-02 Foto.jpg"})
        schreibe_datei(ordner / "benannt" / name, "x");
    const std::string warum =
        "3 Dokumente gefunden, aber keine frischen Scans. F\u00fcr alle: \u201eAlle Dokumente\" w\u00e4hlen.";
    // The search finds three documents and keeps none, so the job ends before the list is replaced
    // and before a request is sent.
    analysiere_auswahl(kanal.an, abbrechen, {{ordner / "benannt"}, {}, false, true}, settings, true, true,
                       Texterkennung::NurWoNoetig, liste);
    kanal.hole();
    ASSERT_EQ(werkbank::zeilen(liste).size(), 1u);
    EXPECT_EQ(werkbank::zeilen(liste)[0].pfad, ordner / "alt.pdf");
    // Failed with the reason, for the status line; no log line, nothing that reads as a success.
    EXPECT_EQ(*kanal.job.ergebnis, warum);
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_TRUE(kanal.job.protokoll.empty());
    EXPECT_EQ(claude.anzahl(), 0u);
}

TEST_F(AnalyseJobTest, AbbruchWaehrendDesSuchensLaesstDieListe) {
    liste->wert.push_back(neuer_vorschlag(ordner / "alt.pdf"));
    textpdf("20250314_121500.pdf");
    // Set before the start, so the search itself has to notice it. The folder holds a fresh scan
    // that would otherwise replace the old row.
    abbrechen = true;
    analysiere_auswahl(kanal.an, abbrechen, {{ordner.pfad}, {}, false, true}, settings, true, true,
                       Texterkennung::NurWoNoetig, liste);
    kanal.hole();
    ASSERT_EQ(werkbank::zeilen(liste).size(), 1u);
    EXPECT_EQ(werkbank::zeilen(liste)[0].pfad, ordner / "alt.pdf");
    EXPECT_EQ(*kanal.job.ergebnis, "Abgebrochen");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);  // cancelled, never a success
    EXPECT_EQ(claude.anzahl(), 0u);
}

TEST_F(AnalyseJobTest, AuswahlErsetztDieListeUndAnalysiert) {
    // This row has to be gone afterwards; the new list holds only what the selection found.
    liste->wert.push_back(neuer_vorschlag(ordner / "alt.pdf"));
    const fs::path scan = textpdf("20250314_121500.pdf");
    werkbank::antworte_nach_namen(claude, {{"20250314_121500.pdf", werkbank::info("2025-03-14", "Rechnung", "Strom",
                                                                                 "Stadtwerke", {"Strom"}, "Kurz.")}});
    analysiere_auswahl(kanal.an, abbrechen, {{ordner.pfad}, {}, false, true}, settings, true, true,
                       Texterkennung::NurWoNoetig, liste);
    // Read before kanal.hole(): the rows are written straight into the list and do not wait for
    // the messages to be fetched.
    const auto zeilen = werkbank::zeilen(liste);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0].pfad, scan);
    EXPECT_TRUE(std::holds_alternative<Bereit>(zeilen[0].stand));
    kanal.hole();
    EXPECT_EQ(*kanal.job.ergebnis, "1 von 1 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
}

// Four documents, four endings: a full suggestion, one without keywords, an unreadable content and
// a failure. The rows keep the order of the documents.
TEST_F(AnalyseJobTest, JedeZeileBekommtIhrenAusgang) {
    const fs::path brief = textpdf("brief.pdf");
    const fs::path leer = textpdf("ohne-schlagwort.pdf");
    testhilfe::schreibe_docx(ordner / "unklar.docx", "<w:p><w:r><w:t>Irgendetwas ohne Sinn</w:t></w:r></w:p>");
    // The PDF itself is sound. It has no entry in the answers below, so its analysis fails at the
    // request and not while reading.
    const fs::path kaputt = textpdf("kaputt.pdf");
    werkbank::antworte_nach_namen(
        claude, {{"brief.pdf", werkbank::info("2024-03-07", "Rechnung", "Jahresabrechnung", "Stadtwerke Musterstadt",
                                              {"Strom", "Abrechnung"}, "Die Stromabrechnung 2023.")},
                 {"ohne-schlagwort.pdf", werkbank::info("2024-01-02", "Brief", "Termin", "Praxis", {}, "Ein Termin.")},
                 {"unklar.docx", werkbank::info("", "", "", "", {}, "", false)}});

    const auto zeilen = analysiere({brief, leer, ordner / "unklar.docx", kaputt});
    ASSERT_EQ(zeilen.size(), 4u);

    EXPECT_TRUE(std::holds_alternative<Bereit>(zeilen[0].stand));
    EXPECT_EQ(zeilen[0].pfad, brief);
    // Date, kind, subject and sender are joined by blanks, and a blank inside a part becomes a
    // hyphen: "Stadtwerke Musterstadt" turns into "Stadtwerke-Musterstadt", so the parts stay
    // distinguishable.
    EXPECT_EQ(zeilen[0].name, "2024-03-07 Rechnung Jahresabrechnung Stadtwerke-Musterstadt");
    EXPECT_EQ(zeilen[0].schlagwoerter, "Strom; Abrechnung");
    EXPECT_EQ(zeilen[0].zusammenfassung, "Die Stromabrechnung 2023.");
    EXPECT_EQ(zeilen[0].weg, "Textebene");
    ASSERT_TRUE(zeilen[0].ergebnis);
    EXPECT_EQ(zeilen[0].ergebnis->seiten, 1u);
    EXPECT_TRUE(zeilen[0].uebernehmen);
    // The result is also filed under the MD5 of the file's content, which is how a later run finds
    // it again.
    EXPECT_EQ(analyse::suche_ergebnis(*dateien::md5_datei(brief)), zeilen[0].ergebnis);

    EXPECT_TRUE(std::holds_alternative<Bereit>(zeilen[1].stand));
    // Missing keywords do not keep a row from being ready; the field just stays empty.
    EXPECT_EQ(zeilen[1].schlagwoerter, "");

    // An answer saying the content is unreadable is an ending of its own and no error. The row
    // still names the way the text was obtained, but has no result, no name and no tick for
    // applying.
    const auto* unklar = std::get_if<NichtErkennbar>(&zeilen[2].stand);
    ASSERT_NE(unklar, nullptr);
    EXPECT_EQ(unklar->grund, "Inhalt nicht lesbar");
    EXPECT_EQ(zeilen[2].weg, "Word-Text");
    EXPECT_FALSE(zeilen[2].ergebnis);
    EXPECT_EQ(zeilen[2].name, "");
    EXPECT_FALSE(zeilen[2].uebernehmen);

    const auto* fehler = std::get_if<Analysefehler>(&zeilen[3].stand);
    ASSERT_NE(fehler, nullptr);
    EXPECT_NE(fehler->text, "");
    EXPECT_FALSE(zeilen[3].uebernehmen);
    // After a failure no way is shown, in contrast to the unreadable document above.
    EXPECT_EQ(zeilen[3].weg, "");

    // Only the failure is logged, with the same text as in its row. The unreadable document leaves
    // no line.
    ASSERT_EQ(kanal.job.protokoll.size(), 1u);
    EXPECT_EQ(kanal.job.protokoll[0], (job::Protokollzeile{"kaputt.pdf", fehler->text, job::ProtokollArt::Fehler}));
    EXPECT_EQ(kanal.job.gesamt, 4u);
    EXPECT_EQ(kanal.job.erledigt, 4u);
    // Progress counts all four documents as done, the summary only the two that are ready.
    EXPECT_EQ(*kanal.job.ergebnis, "2 von 4 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);  // one document failed
}

TEST_F(AnalyseJobTest, ScanOhneTextBeiOcrAus) {
    // A page with empty text, so there is no usable text layer to fall back on.
    schreibe_datei(ordner / "scan.pdf", testhilfe::einfaches_pdf({""}));
    // The same answer for every case. With text recognition off, the row gives that as its reason
    // and not the one for an unreadable answer.
    claude.sonst(testhilfe::erfolg(werkbank::info("", "", "", "", {}, "", false)));
    const struct {
        Texterkennung modus;
        bool englisch;
        const char* grund;
        const char* zusammenfassung;
    } faelle[] = {
        {Texterkennung::Nie, false, "keine brauchbare Textebene, OCR ist aus",
         "0 von 1 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen"},
        {Texterkennung::Nie, true, "no usable text layer, OCR is off",
         "0 of 1 with a suggestion \u2013 please check and apply"},
        {Texterkennung::Immer, false, "Inhalt nicht lesbar",
         "0 von 1 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen"},
        {Texterkennung::NurWoNoetig, true, "content not readable",
         "0 of 1 with a suggestion \u2013 please check and apply"},
    };
    for (const auto& fall : faelle) {
        // Switched for each case, since the reason in the row and the summary are both worded in
        // the language set while the job runs.
        einstellungen::ENGLISCH = fall.englisch;
        // A channel for each case, so the error count and the summary of one do not mix with those
        // of another.
        werkbank::Kanal eigener;
        // Fresh rows each time; otherwise a row could still carry the reason of the previous case.
        neue_zeilen({ordner / "scan.pdf"});
        analysiere_dokumente(eigener.an, abbrechen, {ordner / "scan.pdf"}, settings, true, false, fall.modus, liste);
        const auto zeilen = werkbank::zeilen(liste);
        const auto* stand = std::get_if<NichtErkennbar>(&zeilen[0].stand);
        ASSERT_NE(stand, nullptr) << fall.grund;
        EXPECT_EQ(stand->grund, fall.grund);
        EXPECT_FALSE(zeilen[0].uebernehmen);
        EXPECT_FALSE(zeilen[0].ergebnis);
        EXPECT_EQ(*eigener.hole().ergebnis, fall.zusammenfassung);
        // A scan without readable text is an expected ending and writes no error line.
        EXPECT_EQ(eigener.fehlerzeilen(), 0u);
    }
}

TEST_F(AnalyseJobTest, BekanntesOhneAnfrageUndOhneWiederverwendungKeinGedaechtnis) {
    const fs::path mit_vermerk = textpdf("vermerk.pdf");
    analyse::Ergebnis frueher;
    frueher.info = {true, "2023-05-04", "Brief", "Termin", "Praxis", {}, {"Arzt"}, "Ein Termin.", false, "hoch"};
    frueher.weg = "Claude liest PDF";
    // Writes the earlier result into the PDF itself, from where the first run takes it.
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(mit_vermerk, {"Arzt"}, "Ein Termin.", frueher));

    auto zeilen = analysiere({mit_vermerk});
    EXPECT_EQ(claude.anzahl(), 0u);
    EXPECT_TRUE(std::holds_alternative<Bereit>(zeilen[0].stand));
    // The row says that no request was made, while the result beside it keeps its original way,
    // "Claude liest PDF".
    EXPECT_EQ(zeilen[0].weg, "schon bekannt \u2013 keine Anfrage");
    EXPECT_EQ(zeilen[0].ergebnis, frueher);
    EXPECT_EQ(zeilen[0].name, "2023-05-04 Brief Termin Praxis");

    const fs::path neu = textpdf("neu.pdf");
    claude.sonst(testhilfe::erfolg(werkbank::info("2024-03-07", "Rechnung", "Strom", "Werke", {}, "Kurz.")));
    // Without reuse the document with the note is sent like the new one, which makes two requests.
    zeilen = analysiere({neu, mit_vermerk}, false);
    EXPECT_EQ(claude.anzahl(), 2u);  // the note is not read either
    EXPECT_EQ(zeilen[0].weg, "Textebene");
    EXPECT_EQ(zeilen[1].weg, "Textebene");
    // The memory is shared with the worker threads, hence the lock even for a look. It is empty at
    // the end, so neither the result read from the note nor the two new answers stand in it.
    std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
    EXPECT_TRUE(analyse::GEDAECHTNIS.eintraege.empty());
}

// The number of workers follows the setting but is at least one and no more than there are
// documents: 0 with 3 documents gives 1, 4 with 2 gives 2, and 2 with 5 gives 2.
TEST_F(AnalyseJobTest, ArbeiterNachDerEinstellung) {
    const struct {
        std::uint64_t parallel;
        std::size_t dokumente;
        std::size_t hoechstens;
    } faelle[] = {{0, 3, 1}, {4, 2, 2}, {2, 5, 2}};
    // Runs on across the cases, giving d0 to d9, so each case works on files of its own.
    int n = 0;
    for (const auto& fall : faelle) {
        testhilfe::FakeClaude eigener;  // counts this case's requests alone
        eigener.sonst(testhilfe::erfolg(werkbank::info("2024-03-07", "Rechnung", "Strom", "Werke", {}, "Kurz.")));
        // Holds each request open for a while, so that workers beyond the allowed number would
        // overlap and show up in the peak.
        eigener.feste_verzoegerung(std::chrono::milliseconds(40));
        settings.parallel = fall.parallel;
        std::vector<fs::path> dokumente;
        for (std::size_t i = 0; i < fall.dokumente; ++i) dokumente.push_back(textpdf("d" + std::to_string(n++) + ".pdf"));
        // Reuse is off, so every document must cost exactly one request.
        analysiere(dokumente, false);
        EXPECT_EQ(eigener.anzahl(), fall.dokumente);
        // Only an upper bound: whether the workers really overlap depends on how the system
        // schedules the threads.
        EXPECT_LE(eigener.hoechste_gleichzeitigkeit(), fall.hoechstens) << fall.parallel;
    }
}

TEST_F(AnalyseJobTest, AbbruchLaesstKeineZeileImAnalysieren) {
    claude.sonst(testhilfe::erfolg(werkbank::info("2024-03-07", "Rechnung", "Strom", "Werke", {}, "Kurz.")));
    // Keeps the first requests open long enough for the cancel to arrive while they are under way.
    claude.feste_verzoegerung(std::chrono::milliseconds(150));
    settings.parallel = 2;
    std::vector<fs::path> dokumente;
    for (int i = 0; i < 10; ++i) dokumente.push_back(textpdf("d" + std::to_string(i) + ".pdf"));
    neue_zeilen(dokumente);

    // The call returns only when the work is done, so it needs a thread of its own for the test to
    // cancel in the middle. The lambda refers to local variables, so the thread must be joined
    // before they go.
    std::thread lauf([&] {
        analysiere_dokumente(kanal.an, abbrechen, dokumente, settings, true, false, Texterkennung::NurWoNoetig, liste);
    });
    while (claude.anzahl() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // At least one request has been counted by now, so the cancel hits a run at work and not one
    // about to start.
    abbrechen = true;
    lauf.join();
    kanal.hole();

    std::size_t bereit = 0, nicht_analysiert = 0;
    for (const auto& z : werkbank::zeilen(liste)) {
        if (std::holds_alternative<Bereit>(z.stand)) ++bereit;
        const auto* n = std::get_if<NichtAnalysiert>(&z.stand);
        // Only two states are allowed after the run. A row still shown as being analysed would
        // stay that way, since no worker is left to change it.
        ASSERT_TRUE(n != nullptr || std::holds_alternative<Bereit>(z.stand)) << z.pfad;
        if (n == nullptr) continue;
        ++nicht_analysiert;
        EXPECT_EQ(n->grund, "abgebrochen");
        EXPECT_FALSE(z.uebernehmen);
    }
    EXPECT_GE(nicht_analysiert, 6u);  // at most the two documents in flight and the next two got through
    EXPECT_EQ(kanal.fehlerzeilen(), 0u);
    // How many documents got through varies with the timing, so the expected summary is built from
    // the rows counted above.
    EXPECT_EQ(*kanal.job.ergebnis,
              std::to_string(bereit) + " von 10 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);
}

// Counterpart to the mixed run above: one failure among four gives a warning, but if every
// document fails the whole job counts as failed.
TEST_F(AnalyseJobTest, JedesDokumentFehlgeschlagenIstKeinErfolg) {
    const std::vector<fs::path> dokumente = {textpdf("a.pdf"), textpdf("b.pdf")};
    // Every request is answered with the API error 400, so each document fails at its request.
    claude.sonst(testhilfe::api_fehler(400, "kaputt"));
    analysiere(dokumente);
    EXPECT_EQ(*kanal.job.ergebnis, "0 von 2 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(kanal.fehlerzeilen(), 2u);
}

TEST_F(AnalyseJobTest, AntwortNachDemAbbruchWirdBehalten) {
    // The request was on its way when the cancel came: its paid-for answer fills the row and the
    // memory (saved to disk); the documents behind it are not sent.
    claude.sonst(testhilfe::erfolg(werkbank::info("2024-03-07", "Rechnung", "Strom", "Werke", {}, "Kurz.")));
    claude.feste_verzoegerung(std::chrono::milliseconds(300));
    // With a single worker, b and c have not begun while the request for a is open, which makes
    // the outcome exact where the test above can only give a bound.
    settings.parallel = 1;
    const std::vector<fs::path> dokumente{textpdf("a.pdf"), textpdf("b.pdf"), textpdf("c.pdf")};
    neue_zeilen(dokumente);
    std::thread lauf([&] {
        analysiere_dokumente(kanal.an, abbrechen, dokumente, settings, true, false, Texterkennung::NurWoNoetig, liste);
    });
    while (claude.anzahl() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    abbrechen = true;
    lauf.join();
    kanal.hole();

    const auto zeilen = werkbank::zeilen(liste);
    ASSERT_TRUE(std::holds_alternative<Bereit>(zeilen[0].stand)) << zeilen[0].pfad;
    EXPECT_EQ(zeilen[0].name, "2024-03-07 Rechnung Strom Werke");
    EXPECT_TRUE(zeilen[0].uebernehmen);
    EXPECT_TRUE(std::holds_alternative<NichtAnalysiert>(zeilen[1].stand));
    EXPECT_TRUE(std::holds_alternative<NichtAnalysiert>(zeilen[2].stand));
    // Just the request for a was sent; the two behind it were dropped before sending.
    EXPECT_EQ(claude.anzahl(), 1u);
    const auto md5 = dateien::md5_datei(dokumente[0]);
    ASSERT_TRUE(md5);
    EXPECT_TRUE(analyse::suche_ergebnis(*md5));
    // Looks into the file on disk as well, since an entry held only in memory would be lost when
    // the program ends.
    EXPECT_NE(testhilfe::lies_datei(einstellungen::datenordner() / "gedaechtnis.json").find(*md5), std::string::npos);
    EXPECT_EQ(*kanal.job.ergebnis, "1 von 3 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
}

// Results are assigned by document and not by position, so the list may be reordered or shortened
// during a run.
TEST_F(AnalyseJobTest, ErgebnisLandetNurInDerZeileSeinesDokuments) {
    const std::vector<fs::path> dokumente{textpdf("a.pdf"), textpdf("b.pdf"), textpdf("c.pdf"), textpdf("d.pdf")};
    std::map<std::string, nlohmann::json> antworten;
    // The letter of the document becomes the subject of its answer, so the finished name tells
    // whose answer the row received.
    for (const char* n : {"a", "b", "c", "d"})
        antworten[std::string(n) + ".pdf"] = werkbank::info("2024-03-07", "Brief", n, "Absender", {}, "Kurz.");
    werkbank::antworte_nach_namen(claude, antworten);
    claude.feste_verzoegerung(std::chrono::milliseconds(200));
    // One worker for each document, so all four can be under way while the list changes.
    settings.parallel = 4;
    neue_zeilen(dokumente);

    std::thread lauf([&] {
        analysiere_dokumente(kanal.an, abbrechen, dokumente, settings, false, false, Texterkennung::NurWoNoetig, liste);
    });
    {
        // The rows change before any answer can arrive: reversed, and b is gone.
        std::lock_guard<std::mutex> g(liste->sperre);
        std::reverse(liste->wert.begin(), liste->wert.end());
        // After reversing, the order is d, c, b, a, so index 2 is b. The answer for b then finds
        // no row and must not land in another one.
        liste->wert.erase(liste->wert.begin() + 2);
    }
    lauf.join();

    const auto zeilen = werkbank::zeilen(liste);
    ASSERT_EQ(zeilen.size(), 3u);
    const std::vector<std::string> erwartet{"d", "c", "a"};
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        EXPECT_EQ(zeilen[i].pfad, ordner / (erwartet[i] + ".pdf"));
        EXPECT_EQ(zeilen[i].name, "2024-03-07 Brief " + erwartet[i] + " Absender");
    }
    kanal.hole();
    // The total is 3, the rows still there, and not the 4 documents the run was given.
    EXPECT_EQ(*kanal.job.ergebnis, "3 von 3 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
}

TEST_F(AnalyseJobTest, EigenerFehlerBleibtFehlerAuchNachAbbruch) {
    // The cancel came while the documents were in work: the one stopped by it was not analysed,
    // the one that could not be read failed on its own and says why.
    const std::vector<fs::path> dokumente{textpdf("d.pdf"), ordner / "fehlt.pdf"};
    neue_zeilen(dokumente);
    // Set before both steps, so each meets the cancel in the middle of its own document.
    abbrechen = true;
    const Analyseauftrag auftrag{kanal.an, abbrechen, dokumente, settings, false, false, Texterkennung::NurWoNoetig,
                                 liste};
    // Calls the step for a single document directly, by its index in dokumente and without worker
    // threads, so the outcome does not depend on timing.
    analysiere_naechste(auftrag, 0);
    analysiere_naechste(auftrag, 1);
    const auto zeilen = werkbank::zeilen(liste);
    EXPECT_TRUE(std::holds_alternative<NichtAnalysiert>(zeilen[0].stand));
    const auto* fehler = std::get_if<Analysefehler>(&zeilen[1].stand);
    ASSERT_NE(fehler, nullptr);
    // The row must give the real cause; the word for the cancel would hide that the file cannot be
    // read.
    EXPECT_NE(fehler->text, "Abgebrochen");
    EXPECT_FALSE(zeilen[1].uebernehmen);
    // The one line belongs to the missing file. The document stopped by the cancel is not logged
    // as an error.
    EXPECT_EQ(kanal.fehlerzeilen(), 1u);
    EXPECT_EQ(claude.anzahl(), 0u);
}
