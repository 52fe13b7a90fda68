// The transfer check: refusals of the whole check, the classification of pairs, the identity it
// records, and the names the name pass hands out. The check never changes a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include <fmt/format.h>

#include "archivpaar.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "hilfe/jobtest.h"
#include "hilfe/lesezaehler.h"
#include "hilfe/pdf_bau.h"
#include "tags/tags.h"
#include "uebertragen/bericht.h"
#include "uebertragen/pruefe.h"

namespace {

namespace fs = std::filesystem;
using namespace uebertragen;
using archivpaar::Archivpaar;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

// googletest makes a new fixture object for each test, so every test has its own folders, messages
// and cancel flag. The usual course is to add pairs, call pruefe_jetzt and look results up with
// paar.
struct Pruefen : ::testing::Test {
    Archivpaar a;
    testhilfe::Kanal kanal;
    std::atomic<bool> abbrechen{false};

    // The language flag is global and outlives the fixture. Resetting it here also covers a test
    // that leaves early through an ASSERT.
    ~Pruefen() override { einstellungen::ENGLISCH = false; }

    // Writes the report from the rows collected so far, runs the check and then fetches its
    // messages, which the tests read from kanal.job. A test that needs a damaged report or none
    // calls pruefe directly, because this would write a well-formed one over it.
    gemein::Resultat<Vorschau> pruefe_jetzt() {
        a.schreibe_bericht();
        auto v = pruefe(a.alt, a.neu, kanal.an, abbrechen);
        kanal.hole();
        return v;
    }
    // The pair of an original given by its path relative to the old archive.
    const Paar& paar(const Vorschau& v, const std::string& alter_pfad) {
        // Compares with the path at which the original was found, which can differ from the path
        // in its row. The result refers into v, so v has to live longer.
        for (const auto& p : v.paare)
            if (p.original == a.alt / alter_pfad) return p;
        // ADD_FAILURE marks the test as failed but does not leave the method, so a reference still
        // has to be returned; v must hold at least one pair for that.
        ADD_FAILURE() << "kein Paar fuer " << alter_pfad;
        return v.paare.front();
    }
    std::string pdf_mit_nachtrag(const std::string& pdf) {
        // The file lies beside the two archives, not in one of them, so the check cannot come
        // across it.
        const fs::path p = a.wurzel / "nachtrag.pdf";
        schreibe_datei(p, pdf);
        EXPECT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(p, {"Strom"}, "Zusammenfassung", std::nullopt).ok());
        const std::string bytes = lies_datei(p);
        fs::remove(p);
        return bytes;
    }
};

}  // namespace

TEST_F(Pruefen, UeberschneidendeOrdnerWerdenVorDemLesenAbgewiesen) {
    const std::string text = "Altes und neues Archiv \u00fcberschneiden sich \u2013 bitte zwei getrennte Ordner w\u00e4hlen.";
    fs::create_directories(a.alt / "Neu");
    // The link has a path of its own but leads to the old archive, so the overlap shows only after
    // links are resolved. liegt_in alone would not see it.
    fs::create_symlink(a.alt, a.wurzel / "Verweis");
    // Overlap counts in both directions: the same folder, the new one inside the old and the old
    // one inside the new, and also when it is hidden by a link or a trailing slash.
    const std::pair<fs::path, fs::path> faelle[] = {
        {a.alt, a.alt}, {a.alt, a.alt / "Neu"}, {a.alt / "Neu", a.alt}, {a.alt, a.wurzel / "Verweis"},
        {a.alt, a.alt.string() + "/"},
    };
    for (const auto& [alt, neu] : faelle) {
        auto v = pruefe(alt, neu, kanal.an, abbrechen);
        ASSERT_FALSE(v) << alt << " / " << neu;
        EXPECT_EQ(v.fehler(), text);
    }
    // There is no report in any of these folders. The overlap text instead of the one for a
    // missing report, and the empty log, show that the folders are compared first.
    EXPECT_TRUE(kanal.hole().protokoll.empty());
}

TEST_F(Pruefen, BerichtMussLesbarSeinUndKopienNennen) {
    const std::string fehlt = "Im gew\u00e4hlten neuen Archiv fehlt _Aktenlotse-Bericht.csv.";
    const std::string format = "_Aktenlotse-Bericht.csv hat ein unbekanntes Format.";
    const std::string keine = "_Aktenlotse-Bericht.csv enth\u00e4lt keine kopierten Dateien.";
    // The cases fall into three refusals. A report that is not valid UTF-8 is treated like a
    // missing one. An empty file, swapped columns or a blank after a column name are an unknown
    // format. With a readable header, rows still drop out when their status is not exactly
    // "kopiert" or a path is absolute, holds an empty part, "." or "..", and a report with no row
    // left is refused too.
    const struct {
        const char* text;  // nullptr: no report at all
        std::string fehler;
    } faelle[] = {
        {nullptr, fehlt},
        {"Neuer Pfad;Alter Pfad\n\"a\";\"b\";kopiert\xFF\n", fehlt},
        {"", format},
        {"\xEF\xBB\xBFNeuer Pfad ;Alter Pfad;Status\n", format},
        {"Alter Pfad;Neuer Pfad\n", format},
        {"\xEF\xBB\xBF\xEF\xBB\xBFNeuer Pfad;Alter Pfad\n", keine},
        {"Neuer Pfad;Alter Pfad;Status;Hinweis\n\"a\";\"b\";FEHLER;\"x\"\n\"c\";\"d\";abgebrochen;\"\"\n\n\"e\";\"f\"\n", keine},
        {"Neuer Pfad;Alter Pfad;Status\n\"a\";\"../b\";kopiert\n\"a\";\"/etc/b\";kopiert\n\"a\";\"x//b\";kopiert\n"
         "\"a/\";\"b\";kopiert\n\"..\";\"b\";kopiert\n\"a\";\"./b\";kopiert\n\"a\";\"b\";Kopiert\n",
         keine},
    };
    for (const auto& f : faelle) {
        // Clears the report of the previous case, otherwise a case without a report would find
        // that one.
        fs::remove(a.neu / "_Aktenlotse-Bericht.csv");
        if (f.text) schreibe_datei(a.neu / "_Aktenlotse-Bericht.csv", f.text);
        auto v = pruefe(a.alt, a.neu, kanal.an, abbrechen);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.fehler(), f.fehler) << (f.text ? f.text : "(kein Bericht)");
    }
    einstellungen::ENGLISCH = true;
    // The report of the last case is still in place, so this is the same refusal in the other
    // language.
    EXPECT_EQ(pruefe(a.alt, a.neu, kanal.an, abbrechen).fehler(), "_Aktenlotse-Bericht.csv contains no copied files.");
}

TEST_F(Pruefen, ZeilenMitAusbrechendenPfadenWerdenUebergangen) {
    a.paar("Brief.pdf", "Inhalt", "Post/Brief neu.pdf");
    // Has the same content as the copy, so a row that got through would make a pair that looks
    // right; only the refusal of its path keeps it out.
    schreibe_datei(a.wurzel / "Geheim.pdf", "Inhalt");
    a.zeile("Post/Brief neu.pdf", "../Geheim.pdf");
    a.zeile("../Geheim.pdf", "Brief.pdf");
    // The length 12 counts the nine characters of the name, the NUL, the slash and the x. Without
    // it the string would end at the NUL and the row would be a valid one for Brief.pdf.
    a.zeile("Post/Brief neu.pdf", std::string("Brief.pdf\0/x", 12));
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    ASSERT_EQ(v->paare.size(), 1u);
    // Four rows were written and one is counted: rows with paths that lead out are left out before
    // the count is reported.
    EXPECT_EQ(kanal.job.protokoll.at(0).detail, "1 Zuordnungen gelesen");
    EXPECT_EQ(kanal.job.protokoll.at(0).titel, "Bericht");
}

// The limit is a quarter of the samples. Of 399 samples 100 are just above it and 99 just below;
// of 200 samples 50 meet it exactly and pass, 49 do not.
TEST_F(Pruefen, StichprobeErkenntFalschesOderErledigtesArchiv) {
    // 399 rows: every row is a sample, 100 found pass; 400 rows: every second row, 50 of 200 pass.
    const struct {
        std::size_t zeilen, vorhanden;
        bool ok;
        std::size_t proben;
    } faelle[] = {{399, 100, true, 399}, {399, 99, false, 399}, {400, 50, true, 200}, {400, 49, false, 200}, {1, 0, false, 1}};
    for (const auto& f : faelle) {
        Archivpaar b;
        for (std::size_t i = 0; i < f.zeilen; ++i) {
            const std::string name = fmt::format("d{:04}.txt", i);
            // Writes the row without a copy. The passing cases show that the sample test does not
            // ask for copies, only for originals.
            b.zeile("N/" + name, name);
            // Files at even positions first, so that with a step of 2 every sample counts.
            const std::size_t rang = f.zeilen >= 400 ? (i % 2 == 0 ? i / 2 : 1000 + i) : i;
            // With 400 rows and 50 files the even positions 0 to 98 get the ranks 0 to 49 and
            // exist. Odd positions start at rank 1001 and are never written, so the samples find
            // exactly 50.
            if (rang < f.vorhanden) schreibe_datei(b.alt / name, "x");
        }
        b.schreibe_bericht();
        auto v = pruefe(b.alt, b.neu, kanal.an, abbrechen);
        ASSERT_EQ(v.ok(), f.ok) << f.zeilen << "/" << f.vorhanden;
        if (!f.ok) {
            EXPECT_EQ(v.fehler(), fmt::format("Von {} Stichproben-Dateien liegen nur {} unter ihrem alten Namen im "
                                              "gew\u00e4hlten alten Archiv. Entweder ist es nicht der richtige Ordner, "
                                              "oder die Namen wurden schon \u00fcbertragen (dann ist nichts mehr zu tun).",
                                              f.proben, f.vorhanden));
        }
    }
}

TEST_F(Pruefen, PaareWerdenNachInhaltEingeordnet) {
    const std::string pdf = testhilfe::einfaches_pdf({"Rechnung"});
    const std::string mit_nachtrag = pdf_mit_nachtrag(pdf);
    a.paar("gleich.txt", "gleicher Inhalt", "A/Gleich neu.txt");
    a.paar("leer.txt", "", "A/Leer neu.txt");
    a.paar("scan.PDF", pdf, "A/Rechnung.pdf", mit_nachtrag);
    a.paar("foto.jpg", "JPEG", "A/Foto.jpg", "JPEG und mehr");
    a.paar("pdf-jpg.pdf", "JPEG", "A/Pdf.jpg", "JPEG und mehr");
    a.paar("kurz.txt", "lang genug", "A/Kurz.txt", "lang");
    a.paar("anders.txt", "abc", "A/Anders.txt", "abd");
    a.zeile("A/Fehlt.txt", "fehlt-kopie.txt");
    schreibe_datei(a.alt / "fehlt-kopie.txt", "x");
    a.zeile("A/Gleich neu.txt", "nirgends.txt");
    // A copy or original that is a link is no file of its archive.
    schreibe_datei(a.alt / "verweis-kopie.txt", "v");
    fs::create_symlink(a.alt / "verweis-kopie.txt", a.neu / "A/Verweis.txt");
    a.zeile("A/Verweis.txt", "verweis-kopie.txt");
    schreibe_datei(a.wurzel / "draussen.txt", "d");
    fs::create_symlink(a.wurzel / "draussen.txt", a.alt / "verweis-original.txt");
    schreibe_datei(a.neu / "A/Verweis original.txt", "d");
    a.zeile("A/Verweis original.txt", "verweis-original.txt");

    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    const std::map<std::string, PaarStatus> erwartet = {
        {"gleich.txt", PaarStatus::WirdUmbenannt},       {"leer.txt", PaarStatus::WirdUmbenannt},
        {"scan.PDF", PaarStatus::MitSchlagwoertern},     {"foto.jpg", PaarStatus::InhaltWeichtAb},
        {"pdf-jpg.pdf", PaarStatus::InhaltWeichtAb},     {"kurz.txt", PaarStatus::InhaltWeichtAb},
        {"anders.txt", PaarStatus::InhaltWeichtAb},      {"fehlt-kopie.txt", PaarStatus::KopieFehlt},
        {"nirgends.txt", PaarStatus::OriginalNichtGefunden}, {"verweis-kopie.txt", PaarStatus::KopieFehlt},
        {"verweis-original.txt", PaarStatus::OriginalNichtGefunden},
    };
    ASSERT_EQ(v->paare.size(), erwartet.size());
    for (const auto& [name, status] : erwartet) {
        const Paar& p = paar(*v, name);
        EXPECT_EQ(p.status, status) << name;
        EXPECT_FALSE(p.hinweis.has_value()) << name << ": " << p.hinweis.value_or("");
    }
    EXPECT_EQ(paar(*v, "fehlt-kopie.txt").groesse, 1u);  // the original's size, whatever the status
    EXPECT_EQ(paar(*v, "nirgends.txt").groesse, 0u);
    EXPECT_EQ(paar(*v, "gleich.txt").kopie, a.neu / "A/Gleich neu.txt");
    // The originals' MD5s, taken while comparing, for the rows of the run.
    EXPECT_EQ(paar(*v, "gleich.txt").md5, dateien::md5_text("gleicher Inhalt"));
    EXPECT_EQ(paar(*v, "leer.txt").md5, dateien::md5_text(""));
    EXPECT_EQ(paar(*v, "scan.PDF").md5, dateien::md5_text(pdf));

    // Sorted by original; messages: the report line, the total, one progress per pair.
    for (std::size_t i = 1; i < v->paare.size(); ++i) EXPECT_LT(v->paare[i - 1].original, v->paare[i].original);
    EXPECT_EQ(kanal.job.gesamt, erwartet.size());
    EXPECT_EQ(kanal.job.erledigt, erwartet.size());
    ASSERT_EQ(kanal.job.protokoll.size(), 1u);
    EXPECT_EQ(kanal.job.protokoll[0].art, job::ProtokollArt::Info);
    EXPECT_EQ(lies_datei(a.alt / "scan.PDF"), pdf);  // nothing was changed
}

TEST_F(Pruefen, KennungDesOriginalsWirdVorDemVergleichGenommen) {
    a.paar("brief.txt", "Inhalt", "Brief.txt");
    // The fraction is close to a full second, so a value that was rounded instead of cut off would
    // show in the check of the seconds below.
    archivpaar::setze_zeit_ns(a.alt / "brief.txt", 1'700'000'000'987'654'321LL);
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v);
    const Paar& p = v->paare.at(0);
    ASSERT_TRUE(p.kennung.has_value());
    struct stat st {};
    ::lstat((a.alt / "brief.txt").c_str(), &st);
    // The expected values come from the file after the check, which works because the check leaves
    // the file alone. Inode, device, size and time together tell whether a file is still the one
    // that was compared.
    EXPECT_EQ(p.kennung->inode, st.st_ino);
    EXPECT_EQ(p.kennung->geraet, st.st_dev);
    EXPECT_EQ(p.kennung->groesse, 6u);
    EXPECT_EQ(p.kennung->geaendert_ns, 1'700'000'000'987'654'321LL);
    // The same time in whole seconds: the 987,654,321 nanoseconds are cut off, not rounded up.
    EXPECT_EQ(p.geaendert, 1'700'000'000);
    EXPECT_EQ(p.groesse, 6u);
}

TEST_F(Pruefen, VerschobenesOriginalWirdUeberSeinenNamenGefunden) {
    // The row names "Brief.txt" at the top of the archive. The file lies two folders deeper and
    // its extension differs in case, so the search by name goes through subfolders and ignores
    // case.
    schreibe_datei(a.alt / "Ordner/Unter/Brief.TXT", "Inhalt");
    schreibe_datei(a.neu / "Post/Brief neu.txt", "Inhalt");
    a.zeile("Post/Brief neu.txt", "Brief.txt");
    // Two files of one name: none of them is taken.
    schreibe_datei(a.alt / "x/Doppelt.txt", "D");
    // Differs from the first one in case only. As the search ignores case, both match the row, and
    // a guess could rename the wrong file.
    schreibe_datei(a.alt / "y/doppelt.txt", "D");
    schreibe_datei(a.neu / "Post/Doppelt neu.txt", "D");
    a.zeile("Post/Doppelt neu.txt", "Doppelt.txt");
    // Without this pair none of the three originals would be at its old path, and the sample test
    // would refuse the archive before any search by name.
    a.paar("da.txt", "da", "Da.txt");  // enough originals in place for the sample test
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    const Paar& gefunden = paar(*v, "Ordner/Unter/Brief.TXT");
    EXPECT_EQ(gefunden.status, PaarStatus::WirdUmbenannt);
    EXPECT_EQ(gefunden.hinweis, "gefunden unter Ordner/Unter/Brief.TXT");
    EXPECT_EQ(gefunden.ziel, a.alt / "Ordner/Unter/Brief neu.txt");  // it keeps its folder
    // An original that is not found keeps the path from its row, which is why it can be looked up
    // under it.
    EXPECT_EQ(paar(*v, "Doppelt.txt").status, PaarStatus::OriginalNichtGefunden);
}

TEST_F(Pruefen, SucheNachDemNamenNimmtKeinenVerweis) {
    // A link to a file or folder of the old archive is no second file of that name; what a link
    // leads to outside of it is none of its files, and is neither offered nor read.
    schreibe_datei(a.alt / "Post/Brief.txt", "B");
    fs::create_directories(a.alt / "Kurz");
    fs::create_symlink("../Post/Brief.txt", a.alt / "Kurz/Brief.txt");
    schreibe_datei(a.alt / "Unter/Akte.txt", "A");
    fs::create_directory_symlink(a.alt / "Unter", a.alt / "Innen");
    schreibe_datei(a.wurzel / "Anderswo/Fort.txt", "F");
    fs::create_directory_symlink(a.wurzel / "Anderswo", a.alt / "Extern");
    schreibe_datei(a.wurzel / "Weg.txt", "W");
    fs::create_symlink(a.wurzel / "Weg.txt", a.alt / "Kurz/Weg.txt");
    const struct {
        const char* alt;  // the original's old path in the report; none of them lies there now
        const char* inhalt;
        const char* original;
        PaarStatus status;
        std::optional<std::string> hinweis;
    } faelle[] = {
        {"Brief.txt", "B", "Post/Brief.txt", PaarStatus::WirdUmbenannt, "gefunden unter Post/Brief.txt"},
        {"Akte.txt", "A", "Unter/Akte.txt", PaarStatus::WirdUmbenannt, "gefunden unter Unter/Akte.txt"},
        {"Fort.txt", "F", "Fort.txt", PaarStatus::OriginalNichtGefunden, std::nullopt},
        {"Weg.txt", "W", "Weg.txt", PaarStatus::OriginalNichtGefunden, std::nullopt},
    };
    for (const auto& f : faelle) {
        const std::string kopie = std::string("N/Neu ") + f.alt;
        schreibe_datei(a.neu / kopie, f.inhalt);
        a.zeile(kopie, f.alt);
    }
    a.paar("da.txt", "da", "N/Da.txt");  // enough originals in place for the sample test
    a.paar("auch da.txt", "da", "N/Auch da.txt");
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    for (const auto& f : faelle) {
        const Paar& p = paar(*v, f.original);
        EXPECT_EQ(p.status, f.status) << f.alt;
        EXPECT_EQ(p.hinweis, f.hinweis) << f.alt;
    }
}

TEST_F(Pruefen, SchonUmbenanntesOriginalIstErledigt) {
    // A check after a run that renamed some originals: they are found under their new name.
    const std::string pdf = testhilfe::einfaches_pdf({"Brief"});
    const std::string kopie = pdf_mit_nachtrag(pdf);
    schreibe_datei(a.alt / "Post/Brief.txt", "eins");
    // The number in the copy's name comes from the new archive and is dropped before the search,
    // so "Brief.txt" in the original's folder is recognised as the new name.
    schreibe_datei(a.neu / "N/Brief (2).txt", "eins");
    a.zeile("N/Brief (2).txt", "Post/scan1.txt");
    schreibe_datei(a.alt / "Post/Rechnung.pdf", pdf);  // renamed without its keywords
    schreibe_datei(a.neu / "N/Rechnung.pdf", kopie);
    a.zeile("N/Rechnung.pdf", "Post/scan2.PDF");
    // The name fits but the content does not, so this file must not be taken for the renamed
    // original. The row stays without one.
    schreibe_datei(a.alt / "Post/Strom.txt", "ein anderer Strom");  // a foreign file of that name
    schreibe_datei(a.neu / "N/Strom.txt", "s");
    a.zeile("N/Strom.txt", "Post/scan3.txt");
    // One of four originals is then at its old path, exactly the quarter that the sample test asks
    // for. Another row without its original would need another pair like this.
    a.paar("da.txt", "da", "Da.txt");  // enough originals in place for the sample test
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    const Paar& brief = paar(*v, "Post/Brief.txt");
    EXPECT_EQ(brief.status, PaarStatus::SchonErledigt);
    EXPECT_EQ(brief.hinweis, "schon umbenannt: Post/Brief.txt");
    const Paar& rechnung = paar(*v, "Post/Rechnung.pdf");
    EXPECT_EQ(rechnung.status, PaarStatus::MitSchlagwoertern);  // the keywords can still follow
    // Target and original are the same path: nothing is left to rename, and the content alone is
    // still to come.
    EXPECT_EQ(rechnung.ziel, rechnung.original);
    EXPECT_EQ(paar(*v, "Post/scan3.txt").status, PaarStatus::OriginalNichtGefunden);
}

TEST_F(Pruefen, NachEinemAbgebrochenenLaufZeigtDiePruefungWasBleibt) {
    // A run that ended after most of its items: renamed originals, with or still without their
    // keywords, count for the sample test as those under their old names do.
    const std::string pdf = testhilfe::einfaches_pdf({"Brief"});
    const std::string kopie = pdf_mit_nachtrag(pdf);
    for (int i = 0; i < 4; ++i) {
        schreibe_datei(a.alt / fmt::format("Post/Text {}.txt", i), "Text");
        schreibe_datei(a.neu / fmt::format("N/Text {}.txt", i), "Text");
        a.zeile(fmt::format("N/Text {}.txt", i), fmt::format("Post/scan{}.txt", i));
        schreibe_datei(a.alt / fmt::format("Post/Brief {}.pdf", i), i % 2 == 0 ? kopie : pdf);
        schreibe_datei(a.neu / fmt::format("N/Brief {}.pdf", i), kopie);
        a.zeile(fmt::format("N/Brief {}.pdf", i), fmt::format("Post/brief{}.pdf", i));
    }
    a.paar("Post/rest.txt", "Rest", "N/Rest.txt");  // the one item the run did not reach
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    std::map<PaarStatus, int> anzahl;
    for (const auto& p : v->paare) ++anzahl[p.status];
    EXPECT_EQ(anzahl, (std::map<PaarStatus, int>{
                          {PaarStatus::WirdUmbenannt, 1}, {PaarStatus::MitSchlagwoertern, 2}, {PaarStatus::SchonErledigt, 6}}));
    EXPECT_EQ(paar(*v, "Post/Brief 1.pdf").status, PaarStatus::MitSchlagwoertern);
    EXPECT_EQ(paar(*v, "Post/rest.txt").ziel, a.alt / "Post/Rest.txt");

    // Renamed originals whose content differs from their copies prove nothing.
    Archivpaar b;
    for (int i = 0; i < 4; ++i) {
        schreibe_datei(b.alt / fmt::format("Text {}.txt", i), "anders");
        schreibe_datei(b.neu / fmt::format("Text {}.txt", i), "Text");
        b.zeile(fmt::format("Text {}.txt", i), fmt::format("scan{}.txt", i));
    }
    b.schreibe_bericht();
    auto falsch = pruefe(b.alt, b.neu, kanal.an, abbrechen);
    ASSERT_FALSE(falsch);
    EXPECT_TRUE(falsch.fehler().starts_with("Von 4 Stichproben-Dateien liegen nur 0 ")) << falsch.fehler();
}

TEST_F(Pruefen, ZweitePruefungLiestMitFortschrittUndHaeltBeimAbbruch) {
    // After a complete run every original has its copy's name: the check compares them on its
    // workers, after the total and with a progress per pair, and a cancel stops the reading.
    for (int i = 0; i < 40; ++i) {
        schreibe_datei(a.alt / fmt::format("Post/Brief {:02}.txt", i), fmt::format("Brief {}", i));
        schreibe_datei(a.neu / fmt::format("N/Brief {:02}.txt", i), fmt::format("Brief {}", i));
        a.zeile(fmt::format("N/Brief {:02}.txt", i), fmt::format("Post/scan{:02}.txt", i));
    }
    int vor_dem_gesamt = 0;
    {
        testhilfe::Lesezaehler gelesen([&](int) { vor_dem_gesamt += kanal.hole().gesamt != 40; });
        auto v = pruefe_jetzt();
        ASSERT_TRUE(v) << v.fehler();
        for (const auto& p : v->paare) EXPECT_EQ(p.status, PaarStatus::SchonErledigt) << p.original;
        EXPECT_EQ(gelesen.anzahl(), 40);  // one comparison per pair
    }
    EXPECT_EQ(vor_dem_gesamt, 0);
    EXPECT_EQ(kanal.job.erledigt, 40u);

    testhilfe::Kanal zweiter;
    testhilfe::Lesezaehler gelesen([&](int) { abbrechen = true; });
    auto v = pruefe(a.alt, a.neu, zweiter.an, abbrechen);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.fehler(), "Abgebrochen.");
    EXPECT_LE(gelesen.anzahl(), 4);  // the pairs the workers had in hand
}

TEST_F(Pruefen, GleichnamigeGruppeWirdMitEinemLesenJeDateiGefunden) {
    // Thirty originals of one folder that a run gave one name with numbers, and five PDFs still
    // without their tails: each file is read about once to find them, whether their sizes tell
    // them apart or not, and each pair gets its own original.
    for (const bool gleich_gross : {true, false}) {
        Archivpaar b;
        const int k = 30;
        for (int i = 0; i < k; ++i) {
            const std::string inhalt = gleich_gross ? fmt::format("Rechnung {:02}", i) : std::string(i + 1, 'r');
            schreibe_datei(b.alt / "Scans" / (i == 0 ? "Rechnung.txt" : fmt::format("Rechnung ({}).txt", i + 1)), inhalt);
            schreibe_datei(b.neu / fmt::format("Absender {:02}/Rechnung.txt", i), inhalt);
            b.zeile(fmt::format("Absender {:02}/Rechnung.txt", i), fmt::format("Scans/scan{:02}.txt", i));
        }
        for (int i = 0; gleich_gross && i < 5; ++i) {
            const std::string pdf = testhilfe::einfaches_pdf({fmt::format("Brief {}", i)});
            schreibe_datei(b.alt / "Scans" / (i == 0 ? "Brief.pdf" : fmt::format("Brief ({}).pdf", i + 1)), pdf);
            schreibe_datei(b.neu / fmt::format("Absender {:02}/Brief.pdf", i), pdf_mit_nachtrag(pdf));
            b.zeile(fmt::format("Absender {:02}/Brief.pdf", i), fmt::format("Scans/brief{}.pdf", i));
        }
        b.schreibe_bericht();
        testhilfe::Lesezaehler gelesen;
        auto v = pruefe(b.alt, b.neu, kanal.an, abbrechen);
        ASSERT_TRUE(v) << v.fehler();
        const std::size_t n = v->paare.size();
        ASSERT_EQ(n, gleich_gross ? 35u : 30u);
        for (const auto& p : v->paare) {
            const bool pdf = p.kopie.extension() == ".pdf";
            EXPECT_EQ(p.status, pdf ? PaarStatus::MitSchlagwoertern : PaarStatus::SchonErledigt) << p.original;
            EXPECT_EQ(p.ziel, p.original);
            EXPECT_TRUE(lies_datei(p.kopie).starts_with(lies_datei(p.original))) << p.original << " / " << p.kopie;
        }
        // Alike in size: each form and each copy read for its MD5, then the pair compared.
        EXPECT_LE(static_cast<std::size_t>(gelesen.anzahl()), gleich_gross ? 3 * n : n) << gleich_gross;
    }
}

TEST_F(Pruefen, GleichnamigeGruppeHaeltBeimAbbruch) {
    // Forty originals of one folder, alike in size, that a run gave one name with numbers: the
    // workers hash them together before any pair is done, and a cancel stops that hashing too.
    for (int i = 0; i < 40; ++i) {
        const std::string inhalt = fmt::format("Rechnung {:02}", i);
        schreibe_datei(a.alt / "Scans" / (i == 0 ? "Rechnung.txt" : fmt::format("Rechnung ({}).txt", i + 1)), inhalt);
        schreibe_datei(a.neu / fmt::format("Absender {:02}/Rechnung.txt", i), inhalt);
        a.zeile(fmt::format("Absender {:02}/Rechnung.txt", i), fmt::format("Scans/scan{:02}.txt", i));
    }
    testhilfe::Lesezaehler gelesen([&](int) { abbrechen = true; });
    auto v = pruefe_jetzt();
    ASSERT_FALSE(v);
    EXPECT_EQ(v.fehler(), "Abgebrochen.");
    EXPECT_LE(gelesen.anzahl(), 12);  // what the four workers had in hand: a copy, a form and a pair each
}

TEST_F(Pruefen, WasDerLaufAblehntWirdNichtAngeboten) {
    // A folder link and a file link out of the old archive; originals, found by their names, whose
    // paths hold a line break or are no UTF-8 (Latin-1), which no log row can hold.
    schreibe_datei(a.wurzel / "Anderswo/Privat/geheim.pdf", "geheim");
    fs::create_symlink(a.wurzel / "Anderswo", a.alt / "Extern");
    a.paar("da.txt", "da", "N/Da.txt");
    schreibe_datei(a.neu / "N/Geheim.pdf", "geheim");
    a.zeile("N/Geheim.pdf", "Extern/Privat/geheim.pdf");
    schreibe_datei(a.wurzel / "einzeln.txt", "e");
    fs::create_symlink(a.wurzel / "einzeln.txt", a.alt / "einzeln.txt");
    schreibe_datei(a.neu / "N/Einzeln.txt", "e");
    a.zeile("N/Einzeln.txt", "einzeln.txt");
    schreibe_datei(a.alt / "Zeilen\numbruch/brief.txt", "Z");
    schreibe_datei(a.neu / "N/Zeile.txt", "Z");
    a.zeile("N/Zeile.txt", "brief.txt");
    schreibe_datei(a.alt / "Post/Rechn\xfcng.txt", "R");
    schreibe_datei(a.neu / "N/Rechnung.txt", "R");
    a.zeile("N/Rechnung.txt", "Post/Rechn\uFFFDng.txt");
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    const struct {
        const char* original;
        PaarStatus status;
        std::optional<std::string> hinweis;
    } erwartet[] = {
        {"da.txt", PaarStatus::WirdUmbenannt, std::nullopt},
        {"Extern/Privat/geheim.pdf", PaarStatus::OriginalNichtGefunden,
         "Liegt au\u00dferhalb des alten Archivs \u2013 \u00fcbersprungen"},
        {"einzeln.txt", PaarStatus::OriginalNichtGefunden, std::nullopt},
        {"Zeilen\numbruch/brief.txt", PaarStatus::InhaltWeichtAb, "Pfad mit Zeilenumbruch \u2013 \u00fcbersprungen"},
        {"Post/Rechn\xfcng.txt", PaarStatus::InhaltWeichtAb,
         "Pfad ist kein g\u00fcltiger Text (UTF-8) \u2013 \u00fcbersprungen"},
    };
    ASSERT_EQ(v->paare.size(), std::size(erwartet));
    for (const auto& e : erwartet) {
        const Paar& p = paar(*v, e.original);
        EXPECT_EQ(p.status, e.status) << e.original;
        EXPECT_EQ(p.hinweis, e.hinweis) << e.original;
        if (e.status != PaarStatus::WirdUmbenannt) {
            EXPECT_EQ(p.ziel, p.original) << e.original;
        }
    }
    einstellungen::ENGLISCH = true;
    v = pruefe_jetzt();
    EXPECT_EQ(paar(*v, "Extern/Privat/geheim.pdf").hinweis, "Lies outside the old archive \u2013 skipped");
}

TEST_F(Pruefen, UnlesbaresOriginalTraegtDenSystemtext) {
    // Mode 0 does not stop root, so the read error this test waits for would not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    a.paar("zu.txt", "Inhalt", "Zu.txt");
    ::chmod((a.alt / "zu.txt").c_str(), 0);
    auto v = pruefe_jetzt();
    ::chmod((a.alt / "zu.txt").c_str(), 0644);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->paare.at(0).status, PaarStatus::InhaltWeichtAb);
    // The status is the same as for differing contents. The hint tells the two apart: it names the
    // side that could not be read and the system's text.
    EXPECT_EQ(v->paare.at(0).hinweis, "Original: Permission denied (os error 13)");
}

TEST_F(Pruefen, NamenDerZiele) {
    const std::string pdf = testhilfe::einfaches_pdf({"Brief"});
    a.paar("Post/scan1.txt", "eins", "N/Brief (2).txt");            // copy number dropped
    a.paar("Post/Brief.PDF", pdf, "N/Brief.pdf");                   // name already right: kept as it is
    a.paar("Post/rechnung.pdf", "r", "N/Rechnung.pdf");             // case alone differs: exactly that name
    a.paar("Post/Strom (2).txt", "s2", "N/Strom.txt");              // own numbered form: nothing to do
    schreibe_datei(a.alt / "Post/Strom.txt", "ein anderer Strom");
    a.paar("Doppel/a.txt", "a", "N/Gleich.txt");                    // two originals, one name
    a.paar("Doppel/b.txt", "b", "N/X/Gleich (3).txt");
    a.paar("Doppel/Gleich.txt", "g", "N/Y/gleich.txt");             // names match up to case: treated first
    a.paar("Voll/c.txt", "c", "N/Besetzt.txt");                     // a file of that name exists
    schreibe_datei(a.alt / "Voll/Besetzt.txt", "fremd");
    a.paar("Voll/kein.Txt", "k", "N/Neu: Name?.TXT");               // sanitised stem, lower-case extension
    // A copy of an older archive whose number, taken off, would leave a name the listings skip; and
    // a direction override that would show the name reversed.
    a.paar("Win/config.ini", "i", "N/desktop (2).ini");
    a.paar("Win/scan.txt", "z", "N/\u202Etxt.exe (2).txt");
    // Unchanged files keep their names in the new archive, also such as sanitising would change: the
    // name is already right, not to be turned into one that neither of the two has.
    a.paar("Privat/Tagebuch  alt.PDF", "t", "Privat/Tagebuch  alt.pdf");
    a.paar("Privat/Notiz: Miete.txt", "m", "Privat/Notiz: Miete.txt");
    a.paar("Privat/Foto (2).jpg", "f", "Privat/Foto (2).jpg");  // its own number, not a collision's
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    const std::map<std::string, std::pair<std::string, PaarStatus>> erwartet = {
        {"Post/scan1.txt", {"Post/Brief.txt", PaarStatus::WirdUmbenannt}},
        {"Post/Brief.PDF", {"Post/Brief.PDF", PaarStatus::SchonErledigt}},
        {"Post/rechnung.pdf", {"Post/Rechnung.pdf", PaarStatus::WirdUmbenannt}},
        {"Post/Strom (2).txt", {"Post/Strom (2).txt", PaarStatus::SchonErledigt}},
        {"Doppel/Gleich.txt", {"Doppel/gleich.txt", PaarStatus::WirdUmbenannt}},
        {"Doppel/a.txt", {"Doppel/Gleich (2).txt", PaarStatus::WirdUmbenannt}},
        {"Doppel/b.txt", {"Doppel/Gleich (3).txt", PaarStatus::WirdUmbenannt}},
        {"Voll/c.txt", {"Voll/Besetzt (2).txt", PaarStatus::WirdUmbenannt}},
        {"Voll/kein.Txt", {"Voll/Neu- Name.txt", PaarStatus::WirdUmbenannt}},
        {"Win/config.ini", {"Win/desktop_.ini", PaarStatus::WirdUmbenannt}},
        {"Win/scan.txt", {"Win/txt.exe.txt", PaarStatus::WirdUmbenannt}},
        {"Privat/Tagebuch  alt.PDF", {"Privat/Tagebuch  alt.PDF", PaarStatus::SchonErledigt}},
        {"Privat/Notiz: Miete.txt", {"Privat/Notiz: Miete.txt", PaarStatus::SchonErledigt}},
        {"Privat/Foto (2).jpg", {"Privat/Foto (2).jpg", PaarStatus::SchonErledigt}},
    };
    for (const auto& [alt, ziel] : erwartet) {
        const Paar& p = paar(*v, alt);
        EXPECT_EQ(p.ziel, a.alt / ziel.first) << alt;
        EXPECT_EQ(p.status, ziel.second) << alt;
    }
}

TEST_F(Pruefen, BerichtVonWindowsMitRueckstrichen) {
    a.paar("brief.txt", "Inhalt", "Post/Brief neu.txt");
    // paar has created both files and also a row with a slash. That row is removed so that the
    // pair can be found only through the one with the backslash.
    a.zeilen.clear();
    a.zeile("Post\\Brief neu.txt", "brief.txt");
    // A backslash that belongs to a Linux name is read as it stands.
    a.paar("notiz.txt", "N", "Notiz\\Entwurf.txt");
    // No file fits this path in either reading, so the row makes a second pair for notiz.txt whose
    // copy is missing.
    a.zeile("Nirgends\\da.txt", "notiz.txt");
    auto v = pruefe_jetzt();
    ASSERT_TRUE(v) << v.fehler();
    EXPECT_EQ(paar(*v, "brief.txt").kopie, a.neu / "Post/Brief neu.txt");
    EXPECT_EQ(paar(*v, "brief.txt").status, PaarStatus::WirdUmbenannt);
    // paar returns the first match, so this also depends on the pair with the existing copy coming
    // before the other one.
    EXPECT_EQ(paar(*v, "notiz.txt").status, PaarStatus::WirdUmbenannt);
    EXPECT_EQ(paar(*v, "notiz.txt").ziel, a.alt / "Notiz-Entwurf.txt");  // a safe name has no backslash
    // Two rows name notiz.txt; the one whose copy is missing stays KopieFehlt.
    std::size_t fehlend = 0;
    // The comparison counts as 0 or 1 in the sum.
    for (const auto& p : v->paare) fehlend += p.status == PaarStatus::KopieFehlt;
    EXPECT_EQ(fehlend, 1u);
    // Nothing exists under this path with backslashes or with slashes, so the text stays as it is,
    // as a single name below the new archive.
    EXPECT_EQ(kopie_pfad(a.neu, "C:\\Post\\x.txt"), a.neu / "C:\\Post\\x.txt");
}

TEST_F(Pruefen, AbbruchGibtAbgebrochen) {
    // All files exist and match, so no other refusal can come before the cancellation.
    for (int i = 0; i < 20; ++i) a.paar(fmt::format("d{}.txt", i), "x", fmt::format("N{}.txt", i));
    // The flag is set before the check starts, which makes the outcome independent of timing. It
    // stays set for the second call below.
    abbrechen = true;
    auto v = pruefe_jetzt();
    ASSERT_FALSE(v);
    EXPECT_EQ(v.fehler(), "Abgebrochen.");
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(pruefe(a.alt, a.neu, kanal.an, abbrechen).fehler(), "Cancelled.");
}
