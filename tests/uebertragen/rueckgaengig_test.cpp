// The undo: a transfer run given back completely, the check of the whole log before anything is
// touched, and the rules that keep later edits of the user and files of others safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "archiv/journal.h"
#include "dateien/dateiname.h"
#include "dateien/md5.h"
#include "hilfe/absturz.h"
#include "werkstatt.h"

namespace {

namespace fs = std::filesystem;
using namespace uebertragen;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

struct Rueckgaengig : werkstatt::Werkstatt {
    // A log written by hand: the current header and the rows.
    fs::path protokoll(const std::vector<std::string>& zeilen, std::string_view kopf = PROTOKOLL_KOPF) {
        std::string text = "\xEF\xBB\xBF" + std::string(kopf) + "\n";
        for (const auto& z : zeilen) text += z + "\n";
        const fs::path p = daten / "handgeschrieben.csv";
        schreibe_datei(p, text);
        return p;
    }
    std::string zeile(const fs::path& vorher, const fs::path& nachher, const std::string& rest = ";;nein;;") {
        return uebertragen::csv_feld(vorher.string()) + ";" + uebertragen::csv_feld(nachher.string()) + ";" + rest;
    }
    static std::string md5(std::string_view b) { return dateien::md5_text(b); }
};

}  // namespace

TEST_F(Rueckgaengig, GibtEinenLaufVollstaendigZurueck) {
    pdf_paar("Post/scan1.PDF", "Finanzen/Strom.pdf", "Strom");
    pdf_paar("Post/Schon.pdf", "Finanzen/Schon.pdf", "Schon");  // content only
    a.paar("Post/rechnung.txt", "R", "Finanzen/Rechnung.txt");   // a change of case
    a.paar("Post/\u00c4rger \"gro\u00df\".txt", "\u00c4", "Finanzen/\u00c4rger.txt");
    archivpaar::setze_zeit_ns(a.alt / "Post/scan1.PDF", 1'500'000'000'123'456'789LL);
    const auto vorher = werkstatt::inhalt(a.alt);
    const auto zeiten = werkstatt::zeiten(a.alt);
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    ASSERT_EQ(u.umbenannt, 4u);
    ASSERT_EQ(u.mit_schlagwoertern, 2u);
    ASSERT_NE(werkstatt::inhalt(a.alt), vorher);
    kanal.job.protokoll.clear();

    const auto r = gib_zurueck(u.protokoll);
    EXPECT_EQ(r, (Rueckgabe{4, 0, 0, 0}));
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    EXPECT_EQ(werkstatt::zeiten(a.alt), zeiten);
    EXPECT_EQ(verlaufzeilen().back(), fmt::format("R\u00dcCKG\u00c4NGIG {}: 4 zur\u00fcck, 0 Fehler", u.protokoll.string()));
    // Last row first: the lines come in the reverse order of the rows.
    const auto rows = zeilen(u.protokoll);
    const auto ok = kanal.zeilen(job::ProtokollArt::Ok);
    ASSERT_EQ(ok.size(), 4u);
    EXPECT_EQ(ok[0].titel, csv_felder(rows[3])[1]);
    EXPECT_EQ(ok[3].titel, csv_felder(rows[0])[1]);
    EXPECT_EQ(kanal.job.gesamt, 4u);
    // The progress names the file in hand: the last one treated is the log's first row.
    EXPECT_EQ(kanal.job.erledigt, 4u);
    EXPECT_EQ(kanal.job.stufe, csv_felder(rows[0])[1]);
    EXPECT_EQ(lies_datei(u.protokoll).empty(), false);  // the log stays

    // A second undo: the renamed rows were never renamed now, the content-only row comes through.
    kanal.job.protokoll.clear();
    const auto zweimal = gib_zurueck(u.protokoll);
    EXPECT_EQ(zweimal, (Rueckgabe{1, 0, 3, 0}));
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    const auto info = kanal.zeilen(job::ProtokollArt::Info);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0].detail, "nicht umbenannt \u2013 liegt noch unter dem alten Namen");
}

TEST_F(Rueckgaengig, SpaetereAenderungDesNutzersWirdNieAbgeschnitten) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    a.paar("Post/notiz.txt", "N", "Neu/Notiz.txt");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    const fs::path brief = a.alt / "Post/Brief.pdf";
    const std::string bearbeitet = lies_datei(brief) + "\n% Notiz des Nutzers\n";
    schreibe_datei(brief, bearbeitet);

    const auto r = gib_zurueck(u.protokoll);
    EXPECT_EQ(r, (Rueckgabe{1, 1, 0, 0}));
    EXPECT_EQ(lies_datei(brief), bearbeitet);  // name and bytes as the user left them
    EXPECT_TRUE(fs::exists(a.alt / "Post/notiz.txt"));
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, brief.string());
    EXPECT_EQ(fehler[0].detail, "Datei wurde nach der \u00dcbertragung ver\u00e4ndert \u2013 nicht ver\u00e4ndert");
    einstellungen::ENGLISCH = true;
    const auto englisch = gib_zeile_zurueck(lies_protokoll(u.protokoll)->zeilen.at(0).nachher == brief
                                                 ? lies_protokoll(u.protokoll)->zeilen.at(0)
                                                 : lies_protokoll(u.protokoll)->zeilen.at(1));
    EXPECT_EQ(englisch.second, "File was changed after the transfer \u2013 left unchanged");
}

TEST_F(Rueckgaengig, InhaltAlsSchonZurueckErkannt) {
    // The row says "ja", the file holds the old bytes: the append never happened (or was cut back).
    const std::string pdf = testhilfe::einfaches_pdf({"x"});
    const std::string kopie = pdf_mit_nachtrag(pdf);
    schreibe_datei(a.alt / "Brief.pdf", pdf);
    const auto p = protokoll({zeile(a.alt / "scan.pdf", a.alt / "Brief.pdf",
                                    fmt::format("{};{};ja;{};{}", pdf.size(), md5(pdf), kopie.size(), md5(kopie)))});
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{1, 0, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "scan.pdf"), pdf);
}

TEST_F(Rueckgaengig, ProtokollMitFuenfSpaltenNachDenAltenRegeln) {
    const std::string pdf = testhilfe::einfaches_pdf({"x"});
    const std::string lang = pdf_mit_nachtrag(pdf);
    schreibe_datei(a.alt / "Neu.pdf", lang);
    schreibe_datei(a.alt / "Anders.pdf", "%PDF anders" + lang);
    schreibe_datei(a.alt / "Zahl.pdf", std::string(200, 'z'));
    const auto p = protokoll(
        {
            zeile(a.alt / "alt.pdf", a.alt / "Neu.pdf", fmt::format("{};{};ja", pdf.size(), md5(pdf))),
            zeile(a.alt / "anders.pdf", a.alt / "Anders.pdf", fmt::format("{};{};ja", pdf.size(), md5(pdf))),
            zeile(a.alt / "Zahl.pdf", a.alt / "Zahl.pdf", fmt::format("+120;{};ja", md5(std::string(120, 'z')))),
            zeile(a.alt / "gross.txt", a.alt / "Gross.txt", ";;JA"),  // anything but "ja": rename only
            "\"vier\";\"Felder\";;",
        },
        PROTOKOLL_KOPF_KURZ);
    schreibe_datei(a.alt / "Gross.txt", "g");
    const auto r = gib_zurueck(p);
    EXPECT_EQ(r, (Rueckgabe{3, 1, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "alt.pdf"), pdf);
    EXPECT_EQ(lies_datei(a.alt / "Zahl.pdf"), std::string(120, 'z'));
    EXPECT_EQ(lies_datei(a.alt / "gross.txt"), "g");
    EXPECT_EQ(lies_datei(a.alt / "Anders.pdf"), "%PDF anders" + lang);
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].detail, "Anfang der Datei passt nicht mehr zum Original \u2013 nicht ver\u00e4ndert");
    const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].detail, "Zeile \u00fcbergangen: \"vier\";\"Felder\";;");
}

TEST_F(Rueckgaengig, ProtokollWirdGanzGeprueftBevorEtwasGeschieht) {
    schreibe_datei(a.alt / "Neu.txt", "n");
    const std::string gut = zeile(a.alt / "alt.txt", a.alt / "Neu.txt");
    const std::string b = a.alt.string();
    const std::string md5_x = md5("x");
    const struct {
        std::vector<std::string> zeilen;
        std::string kopf;
        std::string fehler;
    } faelle[] = {
        {{gut}, "Vorher;Nachher", "Protokoll: unbekanntes Format"},
        {{gut}, std::string(PROTOKOLL_KOPF) + ";", "Protokoll: unbekanntes Format"},
        {{gut, "\"alt.txt\";\"Neu.txt\";;;nein;;"}, "", "Protokoll besch\u00e4digt"},  // relative paths
        {{gut, fmt::format("\"{0}/../x.txt\";\"{0}/y.txt\";;;nein;;", b)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/./x.txt\";\"{0}/y.txt\";;;nein;;", b)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}//x.txt\";\"{0}/y.txt\";;;nein;;", b)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/x.txt\";\"{0}/Unter/x.txt\";;;nein;;", b)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/x\r.txt\";\"{0}/y.txt\";;;nein;;", b)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/x.txt\";\"{0}/y.txt\";1;{1};ja;2;{1}", b, md5_x)}, "", "Protokoll besch\u00e4digt"},  // not a PDF
        {{gut, fmt::format("\"{0}/x.pdf\";\"{0}/y.pdf\";1;{1};ja;2;{2}", b, md5_x, "ABC")}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/x.pdf\";\"{0}/y.pdf\";;{1};ja;2;{1}", b, md5_x)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/x.pdf\";\"{0}/y.pdf\";1;{2};ja;2;{1}", b, md5_x, "D41D8CD98F00B204E9800998ECF8427E")}, "",
         "Protokoll besch\u00e4digt"},  // capitals
        {{gut, fmt::format("\"{0}/x.pdf\";\"{0}/y.pdf\";5;{1};ja;5;{1}", b, md5_x)}, "", "Protokoll besch\u00e4digt"},  // not longer
        {{gut, fmt::format("\"{0}/x.txt\";\"{0}/y.txt\";;;vielleicht;;", b)}, "", "Protokoll besch\u00e4digt"},
        {{gut, fmt::format("\"{0}/x.txt\";\"{0}/y.txt\";;;nein", b)}, "", "Protokoll besch\u00e4digt"},  // five of seven
    };
    for (const auto& f : faelle) {
        const auto p = protokoll(f.zeilen, f.kopf.empty() ? PROTOKOLL_KOPF : std::string_view(f.kopf));
        kanal.job.protokoll.clear();
        auto r = uebertragen::gib_zurueck(p, kanal.an, abbrechen);
        ASSERT_FALSE(r) << f.zeilen.back();
        EXPECT_EQ(r.fehler(), f.fehler) << f.zeilen.back();
        EXPECT_TRUE(fs::exists(a.alt / "Neu.txt")) << f.zeilen.back();
        EXPECT_FALSE(fs::exists(daten / "verlauf.log"));
    }
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(uebertragen::gib_zurueck(protokoll({gut}, "x"), kanal.an, abbrechen).fehler(), "Log: unknown format");
    EXPECT_EQ(uebertragen::gib_zurueck(protokoll({gut, "\"a\";\"b\";;;nein;;"}), kanal.an, abbrechen).fehler(), "Log damaged");
    EXPECT_EQ(uebertragen::gib_zurueck(daten / "fort.csv", kanal.an, abbrechen).fehler(),
              "Log: No such file or directory (os error 2)");
}

TEST_F(Rueckgaengig, AbgeschnitteneLetzteZeileWirdUebergangen) {
    // A crash while the row was written: the line has no line feed, and its rename never began.
    schreibe_datei(a.alt / "Neu.txt", "n");
    const std::string gut = zeile(a.alt / "alt.txt", a.alt / "Neu.txt");
    const fs::path p = protokoll({gut});
    std::string text = lies_datei(p) + fmt::format("\"{0}/x.pdf\";\"{0}/y.pdf\";12;abc", a.alt.string());
    schreibe_datei(p, text);
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{1, 0, 0, 0}));
    EXPECT_TRUE(fs::exists(a.alt / "alt.txt"));
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Warnung).size(), 1u);
}

TEST_F(Rueckgaengig, NamenZurueckNurWennFrei) {
    // A change of case back on a case-sensitive file system; a different file under the old name
    // blocks; nothing under either name is gone.
    schreibe_datei(a.alt / "Rechnung.pdf.txt", "R");
    schreibe_datei(a.alt / "Blockiert neu.txt", "B");
    schreibe_datei(a.alt / "blockiert.txt", "fremd");
    const auto p = protokoll({
        zeile(a.alt / "rechnung.pdf.txt", a.alt / "Rechnung.pdf.txt"),
        zeile(a.alt / "blockiert.txt", a.alt / "Blockiert neu.txt"),
        zeile(a.alt / "fort.txt", a.alt / "Auch fort.txt"),
    });
    fs::create_directory(a.alt / "Ordner neu.txt");
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{1, 2, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "rechnung.pdf.txt"), "R");
    EXPECT_EQ(lies_datei(a.alt / "blockiert.txt"), "fremd");
    EXPECT_EQ(lies_datei(a.alt / "Blockiert neu.txt"), "B");
    std::map<std::string, std::string> fehler;
    for (const auto& z : kanal.zeilen(job::ProtokollArt::Fehler)) fehler[fs::path(z.titel).filename().string()] = z.detail;
    EXPECT_EQ(fehler["Blockiert neu.txt"], "blockiert.txt gibt es schon");
    EXPECT_EQ(fehler["Auch fort.txt"], "Datei nicht mehr da");
}

TEST_F(Rueckgaengig, GekuerztAberNichtUmbenanntLaesstSichSpaeterVollenden) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    const std::string original = lies_datei(a.alt / "Post/scan.pdf");
    const long long zeit = archivpaar::zeit_ns(a.alt / "Post/scan.pdf");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    schreibe_datei(a.alt / "Post/scan.pdf", "jemand anderes");
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{0, 1, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief.pdf"), original);  // the content stays cut back
    EXPECT_EQ(archivpaar::zeit_ns(a.alt / "Post/Brief.pdf"), zeit);
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Fehler).at(0).detail, "scan.pdf gibt es schon");
    fs::remove(a.alt / "Post/scan.pdf");
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{1, 0, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "Post/scan.pdf"), original);
}

TEST_F(Rueckgaengig, NurKopfUndAbbruch) {
    const auto leer = protokoll({});
    EXPECT_EQ(gib_zurueck(leer), (Rueckgabe{0, 0, 0, 0}));
    EXPECT_EQ(verlaufzeilen().back(), fmt::format("R\u00dcCKG\u00c4NGIG {}: 0 zur\u00fcck, 0 Fehler", leer.string()));

    // A run killed while it created its log: empty, or only part of the header.
    const std::string kopf = "\xEF\xBB\xBF" + std::string(PROTOKOLL_KOPF) + "\n";
    for (const std::size_t n : {std::size_t{0}, std::size_t{2}, std::size_t{9}, kopf.size() - 1}) {
        schreibe_datei(daten / "angefangen.csv", kopf.substr(0, n));
        EXPECT_EQ(gib_zurueck(daten / "angefangen.csv"), (Rueckgabe{0, 0, 0, 0})) << n;
    }

    schreibe_datei(a.alt / "B.txt", "b");
    const auto p = protokoll({zeile(a.alt / "a.txt", a.alt / "A.txt"), zeile(a.alt / "b.txt", a.alt / "B.txt")});
    abbrechen = true;
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{0, 0, 0, 2}));
    EXPECT_TRUE(fs::exists(a.alt / "B.txt"));
}

TEST_F(Rueckgaengig, JournalFolgtDenNamenZurueck) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    a.paar("Post/notiz.txt", "Notiz", "Neu/Notiz neu.txt");
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    {
        archiv::Journal j = archiv::lade_journal(a.alt);
        for (const char* rel : {"Post/scan.pdf", "Post/notiz.txt", "Post/Schon.pdf"}) {
            const std::string bytes = lies_datei(a.alt / rel);
            archiv::trage_ein(j, {rel, bytes.size(), 7, md5(bytes), werkstatt::ergebnis(rel), std::nullopt});
        }
        archiv::trage_ein(j, {"Andere/bleibt.txt", 3, 3, "", std::nullopt, std::nullopt});
        ASSERT_TRUE(archiv::speichere_journal(j));
    }
    const auto vorher = archiv::lade_journal(a.alt).eintraege;
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    ASSERT_EQ(u.umbenannt, 3u);
    ASSERT_NE(archiv::lade_journal(a.alt).eintraege, vorher);
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{3, 0, 0, 0}));
    EXPECT_EQ(archiv::lade_journal(a.alt).eintraege, vorher);
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
    EXPECT_EQ(archiv_mit_journal(a.alt / "Post/scan.pdf"), a.alt);
    EXPECT_EQ(archiv_mit_journal(a.neu / "Neu/Brief.pdf"), std::nullopt);
}

TEST_F(Rueckgaengig, PlatzhalterEinesAbgebrochenenLaufsHaeltKeinenNamen) {
    // Where renames take no flag, a run stopped between claiming a name and the rename leaves a
    // link to nowhere under the new name. One whose process is gone no longer holds the name: the
    // check offers it, the run renames over it, and the undo of the stopped run finds the file
    // under its old name. One of a process that runs keeps it.
    a.paar("Post/scan1.txt", "1", "Neu/Brief 1.txt");
    a.paar("Post/scan2.txt", "2", "Neu/Brief 2.txt");
    testhilfe::lege_platzhalter_an(a.alt / "Post/Brief 1.txt");
    testhilfe::lege_platzhalter_an(a.alt / "Post/Brief 2.txt", true);
    const fs::path abgebrochen = protokoll({zeile(a.alt / "Post/scan1.txt", a.alt / "Post/Brief 1.txt")});
    const auto v = pruefe_jetzt();
    std::map<std::string, std::string> ziele;
    for (const Paar& p : v.paare) ziele[dateien::dateiname(p.original)] = dateien::dateiname(p.ziel);
    EXPECT_EQ(ziele, (std::map<std::string, std::string>{{"scan1.txt", "Brief 1.txt"}, {"scan2.txt", "Brief 2 (2).txt"}}));

    // The undo of the stopped run meets the placeholder at the logged name.
    EXPECT_EQ(gib_zurueck(abgebrochen), (Rueckgabe{0, 0, 1, 0}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(a.alt / "Post/Brief 1.txt")));
    testhilfe::lege_platzhalter_an(a.alt / "Post/Brief 1.txt");

    const auto u = uebertrage_jetzt(v, false);
    EXPECT_EQ(u.umbenannt, 2u);
    EXPECT_EQ(u.fehler, 0u);
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief 1.txt"), "1");
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief 2 (2).txt"), "2");
    EXPECT_TRUE(fs::is_symlink(a.alt / "Post/Brief 2.txt"));

    // An undo stopped the same way left one at the old name.
    testhilfe::lege_platzhalter_an(a.alt / "Post/scan1.txt");
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{2, 0, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "Post/scan1.txt"), "1");
    EXPECT_EQ(lies_datei(a.alt / "Post/scan2.txt"), "2");
}
