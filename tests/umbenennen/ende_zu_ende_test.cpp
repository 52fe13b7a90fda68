// A folder of made documents through both jobs against the fake Messages API: suggestions, edits,
// renaming with keywords and note, the activity log and the memory, then a second analysis that
// needs no request, and a cancel in the middle of renaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analyse/gedaechtnis.h"
#include "dateien/md5.h"
#include "hilfe/fake_claude.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"
#include "tags/tags.h"
#include "ui/umbenennen/analyse_job.h"
#include "ui/umbenennen/dokumente.h"
#include "ui/umbenennen/uebernahme_job.h"
#include "werkbank.h"

namespace {

namespace fs = std::filesystem;
using namespace ui::umbenennen;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;
using werkbank::info;

// The names made of a timestamp count as fresh scans. BENANNT already has a date and words in its
// name, so a choice limited to fresh scans passes it over.
const char* const TEXT_PDF = "20250314_121500.pdf";
const char* const SCAN_PDF = "20250315_090000.pdf";
const char* const WORD = "20250316_101010.docx";
const char* const ODT = "20250317_111111.odt";
const char* const TEXT = "20250318_121212.txt";
const char* const BILD = "20250319_131313.png";
const char* const BENANNT = "2024-01-15 Rechnung Wasser Stadtwerke.pdf";

struct EndeZuEndeTest : werkbank::JobTest {
    // With four workers the requests arrive in no fixed order, which is why the fake answers by
    // file name and not by sequence.
    EndeZuEndeTest() { settings.parallel = 4; }

    // The documents sit in a subfolder of their own, so a listing of it shows exactly what the
    // jobs left behind.
    fs::path post() const { return ordner / "post"; }

    // Creates one document for each way of reading and sets the answer for each. The files must
    // exist before dokumente() lists the folder.
    void lege_post_an() {
        schreibe_datei(post() / TEXT_PDF, testhilfe::einfaches_pdf({werkbank::brieftext("Strom")}));
        // Two pages without text: there is no text layer to use, so this PDF goes to Claude as a
        // file.
        schreibe_datei(post() / SCAN_PDF, testhilfe::einfaches_pdf({"", ""}));
        testhilfe::schreibe_docx(post() / WORD, "<w:p><w:r><w:t>Ihr Mobilfunkvertrag ab Mai 2025</w:t></w:r></w:p>");
        testhilfe::schreibe_zip(post() / ODT,
                                {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                 {"content.xml", "<office:document-content><office:body><office:text><text:p>"
                                                 "Einladung zur Versammlung</text:p></office:text></office:body>"
                                                 "</office:document-content>"}});
        schreibe_datei(post() / TEXT, "Kuendigung des Zeitungsabos zum 30. Juni 2025.");
        // Just the PNG signature followed by a few words. The bytes are compared again after the
        // apply job to show that an image is left as it was.
        schreibe_datei(post() / BILD, "\x89PNG\r\n\x1a\nein Foto");
        schreibe_datei(post() / BENANNT, testhilfe::einfaches_pdf({werkbank::brieftext("Wasser")}));
        werkbank::antworte_nach_namen(
            claude,
            {{TEXT_PDF, info("2025-03-14", "Rechnung", "Strom", "Stadtwerke", {"Strom", "Abrechnung"}, "Stromrechnung.")},
             {SCAN_PDF, info("2025-03-15", "Brief", "Termin", "Praxis", {"Arzt"}, "Ein Arzttermin.")},
             {WORD, info("2025-03-16", "Vertrag", "Mobilfunk", "Telko", {"Handy"}, "Ein Vertrag.")},
             {ODT, info("2025-03-17", "Einladung", "Versammlung", "Verein", {}, "Eine Einladung.")},
             {TEXT, info("2025-03-18", "Kuendigung", "Zeitung", "Verlag", {"Abo"}, "Eine Kuendigung.")},
             {BILD, info("2025-03-19", "Foto", "Zaehlerstand", "", {}, "Ein Foto.")},
             {BENANNT, info("2024-01-15", "Rechnung", "Wasser", "Stadtwerke", {"Wasser"}, "Wasserrechnung.")}});
    }

    // A directory iterator has no defined order; sorting makes the row order the same in each run.
    std::vector<fs::path> dokumente() const {
        std::vector<fs::path> d;
        for (const auto& e : fs::directory_iterator(post())) d.push_back(e.path());
        std::sort(d.begin(), d.end());
        return d;
    }

    // Starts with fresh rows each time, so a second call shows what was recognised again and not
    // what the first one left. The channel is local, so the job is moved out of it before it goes
    // away.
    job::Job analysiere(const std::vector<fs::path>& d) {
        neue_zeilen(d);
        werkbank::Kanal kanal;
        analysiere_dokumente(kanal.an, abbrechen, d, settings, true, true, inhalt::Texterkennung::NurWoNoetig, liste);
        return std::move(kanal.hole());
    }

    // Returns a reference into the shared list: the caller holds the lock while using it, and it
    // stays valid only as long as the list is not rebuilt. The search uses the row's original
    // path, which a rename does not change.
    Vorschlag& zeile(const std::string& name) {
        for (auto& z : liste->wert)
            if (z.pfad.filename() == name) return z;
        throw std::runtime_error("no row for " + name);
    }
};

}  // namespace

TEST_F(EndeZuEndeTest, AnalysierenPruefenUmbenennenUndWiedererkennen) {
    lege_post_an();
    // The rename screen's listing takes PDFs, Word files and images; the job takes any document.
    EXPECT_EQ(std::get<0>(sammle_dokumente({post()}, {}, false, false)).size(), 5u);

    job::Job analyse = analysiere(dokumente());
    EXPECT_EQ(*analyse.ergebnis, "7 von 7 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
    EXPECT_EQ(claude.anzahl(), 7u);
    {
        std::lock_guard<std::mutex> g(liste->sperre);
        EXPECT_EQ(zeile(TEXT_PDF).weg, "Textebene");
        EXPECT_EQ(zeile(SCAN_PDF).weg, "Claude liest PDF");
        EXPECT_EQ(zeile(WORD).weg, "Word-Text");
        EXPECT_EQ(zeile(ODT).weg, "Text");
        EXPECT_EQ(zeile(BILD).weg, "Bild");
        // A file that is already named still costs a request, but the answer is based on its name
        // alone. That is why seven documents make seven requests.
        EXPECT_EQ(zeile(BENANNT).weg, "nur Dateiname (schon benannt)");
        EXPECT_EQ(zeile(BENANNT).name, "2024-01-15 Rechnung Wasser Stadtwerke");
        EXPECT_EQ(zeile(SCAN_PDF).name, "2025-03-15 Brief Termin Praxis");

        // The user's checks: a better name, one more keyword, one file left alone.
        zeile(TEXT_PDF).name = "2025-03-14 Rechnung Strom Stadtwerke Musterstadt";
        zeile(TEXT_PDF).schlagwoerter = "Strom; Abrechnung; Jahresende";
        zeile(BILD).uebernehmen = false;
    }

    werkbank::Kanal kanal;
    uebernehme_vorschlaege(kanal.an, abbrechen, liste, true);
    // Seven rows less the unticked image. BENANNT counts as renamed although its suggested name
    // equals the present one.
    EXPECT_EQ(*kanal.hole().ergebnis, "6 umbenannt, 0 Fehler");

    const std::set<std::string> erwartet{"2025-03-14 Rechnung Strom Stadtwerke Musterstadt.pdf",
                                         "2025-03-15 Brief Termin Praxis.pdf",
                                         "2025-03-16 Vertrag Mobilfunk Telko.docx",
                                         "2025-03-17 Einladung Versammlung Verein.odt",
                                         "2025-03-18 Kuendigung Zeitung Verlag.txt",
                                         BILD,
                                         BENANNT};
    const auto namen = werkbank::namen_in(post());
    EXPECT_EQ(std::set<std::string>(namen.begin(), namen.end()), erwartet);

    const fs::path strom = post() / "2025-03-14 Rechnung Strom Stadtwerke Musterstadt.pdf";
    // Keywords in the PDF come from the edited row text and not from the stored result, so the
    // added "Jahresende" has to be there.
    EXPECT_EQ(werkbank::pdfinfo(strom, "Keywords"), "Strom; Abrechnung; Jahresende");
    EXPECT_EQ(werkbank::pdfinfo(strom, "Subject"), "Stromrechnung.");
    EXPECT_EQ(werkbank::pdfinfo(post() / "2025-03-15 Brief Termin Praxis.pdf", "Keywords"), "Arzt");
    // The file name stayed the same, yet the summary was still written into the PDF.
    EXPECT_EQ(werkbank::pdfinfo(post() / BENANNT, "Subject"), "Wasserrechnung.");
    EXPECT_EQ(lies_datei(post() / BILD), "\x89PNG\r\n\x1a\nein Foto");

    std::vector<Vorschlag> zeilen = werkbank::zeilen(liste);
    for (const Vorschlag& z : zeilen) {
        const auto* u = std::get_if<Umbenannt>(&z.stand);
        // An unticked row is skipped entirely: it stays ready and can be applied later.
        if (z.pfad.filename() == BILD) {
            EXPECT_TRUE(std::holds_alternative<Bereit>(z.stand));
            continue;
        }
        ASSERT_NE(u, nullptr) << z.pfad;
        EXPECT_EQ(u->hinweis, "");
        // Only PDFs can carry the note, and it must equal the row's result.
        if (u->neuer_pfad.extension() == ".pdf") {
            EXPECT_EQ(tags::lies_vermerk(u->neuer_pfad), z.ergebnis);
        }
        // Writing keywords changes a PDF's bytes and so its MD5. The lookup with the new file's
        // MD5 works only if the result is stored again under the content after writing.
        EXPECT_EQ(analyse::suche_ergebnis(*dateien::md5_datei(u->neuer_pfad)), z.ergebnis) << u->neuer_pfad;
    }

    const auto verlauf = werkbank::verlaufzeilen();
    ASSERT_EQ(verlauf.size(), 6u);
    for (const auto& z : verlauf) EXPECT_NE(z.find("  UMBENANNT  " + post().string() + "/"), std::string::npos) << z;
    const std::string strom_zeile =
        "  UMBENANNT  " + (post() / TEXT_PDF).string() + "  \u2192  2025-03-14 Rechnung Strom Stadtwerke Musterstadt.pdf";
    // The start of a log line varies, so the comparison is made from the end. Exactly one line may
    // match; a second would mean the rename was logged twice.
    EXPECT_EQ(std::count_if(verlauf.begin(), verlauf.end(), [&](const std::string& z) { return z.ends_with(strom_zeile); }),
              1);

    // A later run of the program: the memory comes from its file again.
    {
        std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
        // Entries and the geladen flag are reset together, so the documents without a note can
        // only be recognised through what was saved to disk. This includes the image, which was
        // never applied: its entry dates from the first analysis.
        analyse::GEDAECHTNIS.eintraege.clear();
        analyse::GEDAECHTNIS.geladen = false;
    }
    job::Job wieder = analysiere(dokumente());
    EXPECT_EQ(claude.anzahl(), 7u);  // no request: notes in the PDFs, the memory for the others
    EXPECT_EQ(*wieder.ergebnis, "7 von 7 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");
    for (const Vorschlag& z : werkbank::zeilen(liste)) EXPECT_EQ(z.weg, "schon bekannt \u2013 keine Anfrage") << z.pfad;
}

// A cancel between two files must leave each document either completely renamed or completely
// untouched, with list, folder, log and result text in agreement.
TEST_F(EndeZuEndeTest, AbbruchMittenImUmbenennen) {
    std::map<std::string, std::string> inhalt;
    for (int i = 0; i < 12; ++i) {
        // The day digit repeats after ten files, the time part keeps the names apart: i = 1 gives
        // 20250311_000011.pdf and i = 11 gives 20250311_000021.pdf.
        const std::string name = "2025031" + std::to_string(i % 10) + "_0000" + std::to_string(10 + i) + ".pdf";
        inhalt[name] = testhilfe::einfaches_pdf({werkbank::brieftext(name)});
        schreibe_datei(post() / name, inhalt[name]);
        Vorschlag v = neuer_vorschlag(post() / name);
        v.name = "Brief " + std::to_string(i);
        v.schlagwoerter = "Post";
        // The rows are put together by hand as an analysis would leave them, so no request is
        // involved and the run consists of renaming alone.
        v.ergebnis = analyse::Ergebnis{};
        v.ergebnis->info.erkennbar = true;
        v.stand = Bereit{};
        liste->wert.push_back(std::move(v));
    }

    werkbank::Kanal kanal;
    std::thread lauf([&] { uebernehme_vorschlaege(kanal.an, abbrechen, liste, true); });
    // hole() has to be called again and again, because progress and result reach kanal.job only
    // through it. The flag is set once three files are reported as done, while the job goes on in
    // its own thread.
    while (!kanal.hole().ergebnis) {
        if (kanal.job.erledigt >= 3) abbrechen = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lauf.join();

    std::set<std::string> erwartet;
    std::size_t umbenannt = 0;
    for (const Vorschlag& z : werkbank::zeilen(liste)) {
        if (const auto* u = std::get_if<Umbenannt>(&z.stand)) {
            ++umbenannt;
            EXPECT_FALSE(fs::exists(z.pfad));
            EXPECT_EQ(werkbank::pdfinfo(u->neuer_pfad, "Keywords"), "Post");
            erwartet.insert(u->neuer_pfad.filename().string());
        } else {
            // A row the job did not get to is still ready and ticked, so a second start would take
            // it up again, and its file has the bytes it was created with.
            ASSERT_TRUE(std::holds_alternative<Bereit>(z.stand)) << z.pfad;
            EXPECT_TRUE(z.uebernehmen);
            EXPECT_EQ(lies_datei(z.pfad), inhalt[z.pfad.filename().string()]);
            erwartet.insert(z.pfad.filename().string());
        }
    }
    // The cancel is sent only after three files are done, so fewer than three would mean that
    // finished work was not recorded.
    EXPECT_GE(umbenannt, 3u);
    EXPECT_LT(umbenannt, 12u);
    // Nothing else in the folder: no side file, no copy.
    const auto namen = werkbank::namen_in(post());
    EXPECT_EQ(std::set<std::string>(namen.begin(), namen.end()), erwartet);
    EXPECT_EQ(*kanal.job.ergebnis, std::to_string(umbenannt) + " umbenannt, 0 Fehler");
    EXPECT_EQ(werkbank::verlaufzeilen().size(), umbenannt);
}

// Starts both jobs through job::starte with one slot, as a screen would, instead of calling the
// functions directly.
TEST_F(EndeZuEndeTest, GestartetWieVomBildschirm) {
    lege_post_an();
    std::optional<job::Job> slot;
    // Messages must be fetched while waiting, since the slot learns of progress and the end of the
    // job through them. The second job starts only after this loop has ended, because both use the
    // same slot.
    const auto warte = [&] {
        while (job::beschaeftigt(slot)) {
            slot->hole_nachrichten();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Listing happens on the job's thread; the screen only hands over its choice.
    job::starte(slot, analysiere_auswahl, Dokumentauswahl{{post()}, {}, false, true}, settings, true, true,
                inhalt::Texterkennung::NurWoNoetig, liste);
    warte();
    // Four of the seven: the two scanned PDFs, the Word file and the image. The choice takes fresh
    // scans only, and the ODT and text files do not belong to the types it lists.
    EXPECT_EQ(*slot->ergebnis, "4 von 4 mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen");

    job::starte(slot, uebernehme_vorschlaege, liste, settings.schlagwoerter_schreiben);
    warte();
    EXPECT_EQ(*slot->ergebnis, "4 umbenannt, 0 Fehler");
    EXPECT_TRUE(fs::exists(post() / "2025-03-14 Rechnung Strom Stadtwerke.pdf"));
    EXPECT_TRUE(fs::exists(post() / BENANNT));  // not a fresh scan: left alone
    EXPECT_TRUE(fs::exists(post() / ODT));      // no document of the rename screen
}
