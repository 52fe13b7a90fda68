// The undo: a transfer run given back completely, the check of the whole log before anything is
// touched, and the rules that keep later edits of the user and files of others safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <fmt/format.h>

#include "archiv/journal.h"
#include "dateien/dateiname.h"
#include "dateien/md5.h"
#include "hilfe/absturz.h"
#include "hilfe/lesezaehler.h"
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
    std::string zeile(const fs::path& vorher, const fs::path& nachher, const std::string& rest) {
        return uebertragen::csv_feld(vorher.string()) + ";" + uebertragen::csv_feld(nachher.string()) + ";" + rest;
    }
    // The row of a rename alone of a file holding `bytes`.
    std::string umbenannt(const fs::path& vorher, const fs::path& nachher, const std::string& bytes) {
        return zeile(vorher, nachher, fmt::format("{0};{1};nein;{0};{1}", bytes.size(), md5(bytes)));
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

    // A second undo: every file has its old name and bytes already, nothing to do.
    kanal.job.protokoll.clear();
    const auto zweimal = gib_zurueck(u.protokoll);
    EXPECT_EQ(zweimal, (Rueckgabe{0, 0, 4, 0}));
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    std::map<std::string, std::string> info;
    for (const auto& z : kanal.zeilen(job::ProtokollArt::Info)) info[fs::path(z.titel).filename().string()] = z.detail;
    EXPECT_EQ(info, (std::map<std::string, std::string>{
                        {"Strom.pdf", "hat schon den alten Namen \u2013 nichts zu tun"},
                        {"Schon.pdf", "hat schon den alten Inhalt \u2013 nichts zu tun"},
                        {"Rechnung.txt", "hat schon den alten Namen \u2013 nichts zu tun"},
                        {"\u00c4rger.txt", "hat schon den alten Namen \u2013 nichts zu tun"},
                    }));
    // A different file under the old name now: that is not "its old name".
    fs::remove(a.alt / "Post/rechnung.txt");
    schreibe_datei(a.alt / "Post/rechnung.txt", "eine andere Rechnung");
    kanal.job.protokoll.clear();
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{0, 1, 3, 0}));
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Fehler).at(0).detail, "Datei nicht mehr da");
    einstellungen::ENGLISCH = true;
    const auto gelesen = lies_protokoll(u.protokoll);
    ASSERT_TRUE(gelesen);
    for (const auto& zeile : gelesen->zeilen) {
        if (zeile.vorher.filename() == "Schon.pdf") {
            EXPECT_EQ(gib_zeile_zurueck(zeile).second, "already has its old content \u2013 nothing to do");
        }
        if (zeile.vorher.filename() == "scan1.PDF") {
            EXPECT_EQ(gib_zeile_zurueck(zeile).second, "already has its old name \u2013 nothing to do");
        }
    }
}

// An edit after the transfer must block the whole row, content and name, while the other row of
// the log is still given back.
TEST_F(Rueckgaengig, SpaetereAenderungDesNutzersWirdNieAbgeschnitten) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    a.paar("Post/notiz.txt", "N", "Neu/Notiz.txt");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    const fs::path brief = a.alt / "Post/Brief.pdf";
    // The note goes behind the bytes the transfer added. Cutting the file to its old size would
    // therefore remove the note as well, which is why the undo has to compare the file with the
    // logged new state first.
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
    // The order of the rows in the log is left open here, so the row is picked by its new path. It
    // can be tried again because the first attempt left the file as it was.
    const auto englisch = gib_zeile_zurueck(lies_protokoll(u.protokoll)->zeilen.at(0).nachher == brief
                                                 ? lies_protokoll(u.protokoll)->zeilen.at(0)
                                                 : lies_protokoll(u.protokoll)->zeilen.at(1));
    EXPECT_EQ(englisch.second, "File was changed after the transfer \u2013 left unchanged");
}

TEST_F(Rueckgaengig, NurDieDateiDesLaufsBekommtIhrenNamenZurueck) {
    // Run 1 renames scan1.txt; the user moves that file into a subfolder; run 2, from another new
    // archive, gives the name now free to scan2.txt. Undoing run 1 must leave that file alone.
    a.paar("scan1.txt", "Inhalt eins", "Neu/2024-03-07 Rechnung.txt");
    const auto lauf1 = uebertrage_jetzt(pruefe_jetzt());
    ASSERT_EQ(lauf1.umbenannt, 1u);
    fs::create_directory(a.alt / "Unter");
    fs::rename(a.alt / "2024-03-07 Rechnung.txt", a.alt / "Unter/2024-03-07 Rechnung.txt");
    a.zeilen.clear();
    a.paar("scan2.txt", "Inhalt zwei", "Zwei/2024-03-07 Rechnung.txt");
    const auto lauf2 = uebertrage_jetzt(pruefe_jetzt());
    ASSERT_EQ(lauf2.umbenannt, 1u);
    ASSERT_NE(lauf1.protokoll, lauf2.protokoll);
    kanal.job.protokoll.clear();

    EXPECT_EQ(gib_zurueck(lauf1.protokoll), (Rueckgabe{0, 1, 0, 0}));
    EXPECT_FALSE(fs::exists(a.alt / "scan1.txt"));
    EXPECT_EQ(lies_datei(a.alt / "2024-03-07 Rechnung.txt"), "Inhalt zwei");
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Fehler).at(0).detail,
              "Datei wurde nach der \u00dcbertragung ver\u00e4ndert \u2013 nicht ver\u00e4ndert");
    EXPECT_EQ(gib_zurueck(lauf2.protokoll), (Rueckgabe{1, 0, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "scan2.txt"), "Inhalt zwei");
    EXPECT_EQ(lies_datei(a.alt / "Unter/2024-03-07 Rechnung.txt"), "Inhalt eins");
}

TEST_F(Rueckgaengig, ResteDesLaufsWerdenEntfernt) {
    // The run was stopped after its rename, while it wrote the side file of the append: the undo
    // renames back and removes the side file; a foreign one beside another file stays.
    const std::string pdf = testhilfe::einfaches_pdf({"x"});
    const std::string kopie = pdf_mit_nachtrag(pdf);
    schreibe_datei(a.alt / "Brief.pdf", pdf);
    schreibe_datei(a.alt / "Brief.pdf.uebertrag", kopie.substr(0, kopie.size() - 7));
    schreibe_datei(a.alt / "Zwei.pdf", pdf);
    schreibe_datei(a.alt / "Zwei.pdf.uebertrag", "fremd");
    const auto p = protokoll({zeile(a.alt / "scan.pdf", a.alt / "Brief.pdf",
                                    fmt::format("{};{};ja;{};{}", pdf.size(), md5(pdf), kopie.size(), md5(kopie))),
                              zeile(a.alt / "zwei.pdf", a.alt / "Zwei.pdf",
                                    fmt::format("{};{};ja;{};{}", pdf.size(), md5(pdf), kopie.size(), md5(kopie)))});
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{2, 0, 0, 0}));
    EXPECT_EQ(werkstatt::inhalt(a.alt), (std::map<std::string, std::string>{
                                            {"scan.pdf", pdf}, {"zwei.pdf", pdf}, {"Zwei.pdf.uebertrag", "fremd"}}));
}

TEST_F(Rueckgaengig, InhaltAlsSchonZurueckErkannt) {
    // The row says "ja", the file holds the old bytes: the append never happened (or was cut back).
    const std::string pdf = testhilfe::einfaches_pdf({"x"});
    // Needed just for its size and MD5, which fill the last two columns; these bytes are not
    // written to the disk.
    const std::string kopie = pdf_mit_nachtrag(pdf);
    schreibe_datei(a.alt / "Brief.pdf", pdf);
    const auto p = protokoll({zeile(a.alt / "scan.pdf", a.alt / "Brief.pdf",
                                    fmt::format("{};{};ja;{};{}", pdf.size(), md5(pdf), kopie.size(), md5(kopie)))});
    // The file matches the old size and MD5, so there is nothing to cut and the rename alone makes
    // the row count as given back.
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{1, 0, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "scan.pdf"), pdf);
}

TEST_F(Rueckgaengig, ProtokollOhneBytesDerUmbenennungenNachSeinenRegeln) {
    // A log of the version before every row held its bytes: its renames go back unchecked.
    const std::string pdf = testhilfe::einfaches_pdf({"x"});
    const std::string lang = pdf_mit_nachtrag(pdf);
    schreibe_datei(a.alt / "Neu.pdf", lang);
    schreibe_datei(a.alt / "Neu.txt", "spaeter bearbeitet");
    const auto p = protokoll({zeile(a.alt / "alt.pdf", a.alt / "Neu.pdf",
                                    fmt::format("{};{};ja;{};{}", pdf.size(), md5(pdf), lang.size(), md5(lang))),
                              zeile(a.alt / "alt.txt", a.alt / "Neu.txt", ";;nein;;")},
                             PROTOKOLL_KOPF_NUR_ERGAENZT);
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{2, 0, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "alt.pdf"), pdf);
    EXPECT_EQ(lies_datei(a.alt / "alt.txt"), "spaeter bearbeitet");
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
    EXPECT_EQ(warnungen[0].detail, "Zeile 6 \u00fcbergangen: \"vier\";\"Felder\";;");
}

TEST_F(Rueckgaengig, FremderKopfWirdAbgewiesenBevorEtwasGeschieht) {
    schreibe_datei(a.alt / "Neu.txt", "n");
    const std::string gut = umbenannt(a.alt / "alt.txt", a.alt / "Neu.txt", "n");
    for (const std::string& kopf : {std::string("Vorher;Nachher"), std::string(PROTOKOLL_KOPF) + ";"}) {
        auto r = uebertragen::gib_zurueck(protokoll({gut}, kopf), kanal.an, abbrechen);
        ASSERT_FALSE(r) << kopf;
        EXPECT_EQ(r.fehler(), "Protokoll: unbekanntes Format") << kopf;
        EXPECT_TRUE(fs::exists(a.alt / "Neu.txt")) << kopf;
        EXPECT_FALSE(fs::exists(daten / "verlauf.log"));
    }
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(uebertragen::gib_zurueck(protokoll({gut}, "x"), kanal.an, abbrechen).fehler(), "Log: unknown format");
    EXPECT_EQ(uebertragen::gib_zurueck(daten / "fort.csv", kanal.an, abbrechen).fehler(),
              "Log: No such file or directory (os error 2)");
}

TEST_F(Rueckgaengig, BeschaedigteZeileWirdUebergangenUndDieAnderenKommenZurueck) {
    // Three renames, the middle row damaged: it is passed over with a warning naming its line, the
    // other two are given back, and the middle file stays where it is.
    const std::string b = a.alt.string();
    const std::string md5_x = md5("x");
    const std::string faelle[] = {
        fmt::format("\"{0}/mitte.txt\";\"{0}/Mitte.txt\";1;{1};NEIN;1;{1}", b, md5_x),  // the flag in capitals
        fmt::format("\"{0}/mitte.txt\";\"{0}/Mitte.txt\";1;{1};nein", b, md5_x),        // five of seven fields
        fmt::format("\"{0}/mitte.txt\";\"{0}/Mitte.txt\";1;{1};vielleicht;1;{1}", b, md5_x),
        fmt::format("\"{0}/mitte.txt\";\"{0}/Mitte.txt\";;;nein;;", b),  // a rename without its bytes
        fmt::format("\"{0}/mitte.txt\";\"{0}/Mitte.txt\";1;{1};nein;2;{1}", b, md5_x),  // a rename that changed them
        "\"mitte.txt\";\"Mitte.txt\";1;" + md5_x + ";nein;1;" + md5_x,  // relative paths
        fmt::format("\"{0}/../mitte.txt\";\"{0}/Mitte.txt\";1;{1};nein;1;{1}", b, md5_x),
        fmt::format("\"{0}/./mitte.txt\";\"{0}/Mitte.txt\";1;{1};nein;1;{1}", b, md5_x),
        fmt::format("\"{0}//mitte.txt\";\"{0}/Mitte.txt\";1;{1};nein;1;{1}", b, md5_x),
        fmt::format("\"{0}/Unter/mitte.txt\";\"{0}/Mitte.txt\";1;{1};nein;1;{1}", b, md5_x),
        fmt::format("\"{0}/mi\rtte.txt\";\"{0}/Mitte.txt\";1;{1};nein;1;{1}", b, md5_x),
        fmt::format("\"{0}/mitte.txt\";\"{0}/Mitte.txt\";1;{1};ja;2;{1}", b, md5_x),  // not a PDF
        fmt::format("\"{0}/mitte.pdf\";\"{0}/Mitte.pdf\";1;{1};ja;2;ABC", b, md5_x),
        fmt::format("\"{0}/mitte.pdf\";\"{0}/Mitte.pdf\";;{1};ja;2;{1}", b, md5_x),
        fmt::format("\"{0}/mitte.pdf\";\"{0}/Mitte.pdf\";1;{1};ja;2;D41D8CD98F00B204E9800998ECF8427E", b, md5_x),
        fmt::format("\"{0}/mitte.pdf\";\"{0}/Mitte.pdf\";5;{1};ja;5;{1}", b, md5_x),  // not longer
    };
    for (const std::string& beschaedigt : faelle) {
        for (const char* name : {"Eins.txt", "Drei.txt", "Mitte.txt", "Mitte.pdf"}) schreibe_datei(a.alt / name, name);
        for (const char* name : {"eins.txt", "drei.txt"}) fs::remove(a.alt / name);
        const auto p = protokoll({umbenannt(a.alt / "eins.txt", a.alt / "Eins.txt", "Eins.txt"), beschaedigt,
                                  umbenannt(a.alt / "drei.txt", a.alt / "Drei.txt", "Drei.txt")});
        kanal.job.protokoll.clear();
        const auto r = gib_zurueck(p);
        EXPECT_EQ(r, (Rueckgabe{2, 0, 0, 0, 1})) << beschaedigt;
        EXPECT_TRUE(fs::exists(a.alt / "eins.txt") && fs::exists(a.alt / "drei.txt")) << beschaedigt;
        EXPECT_TRUE(fs::exists(a.alt / "Mitte.txt") && fs::exists(a.alt / "Mitte.pdf")) << beschaedigt;
        const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
        ASSERT_EQ(warnungen.size(), 1u) << beschaedigt;
        EXPECT_EQ(warnungen[0].detail, "Zeile 3 besch\u00e4digt \u2013 \u00fcbergangen: " + beschaedigt);
    }
    einstellungen::ENGLISCH = true;
    kanal.job.protokoll.clear();
    (void)gib_zurueck(protokoll({faelle[0]}));
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Warnung).at(0).detail, "Line 2 damaged \u2013 passed over: " + faelle[0]);
}

TEST_F(Rueckgaengig, AbgeschnitteneLetzteZeileWirdUebergangen) {
    // A crash while the row was written: the line has no line feed, and its rename never began. The
    // cut may fall inside a character of a name.
    const std::string angefangen = fmt::format("\"{0}/x.pdf\";\"{0}/\u00c4rger.pdf\";12;abc", a.alt.string());
    for (const std::size_t laenge : {angefangen.size(), angefangen.find("\u00c4") + 1}) {
        schreibe_datei(a.alt / "Neu.txt", "n");
        fs::remove(a.alt / "alt.txt");
        const fs::path p = protokoll({umbenannt(a.alt / "alt.txt", a.alt / "Neu.txt", "n")});
        schreibe_datei(p, lies_datei(p) + angefangen.substr(0, laenge));
        kanal.job.protokoll.clear();
        EXPECT_EQ(gib_zurueck(p), (Rueckgabe{1, 0, 0, 0})) << laenge;
        EXPECT_TRUE(fs::exists(a.alt / "alt.txt")) << laenge;
        const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
        ASSERT_EQ(warnungen.size(), 1u) << laenge;
        EXPECT_TRUE(warnungen[0].detail.starts_with("Zeile 3 \u00fcbergangen: \"")) << warnungen[0].detail;
    }
}

TEST_F(Rueckgaengig, LetzteZeileOhneZeilenendeKommtZurueckWennSieStimmt) {
    // A log whose last row a tool or an editor left without its line feed, in each format: that
    // row is given back like the others, without a warning. Cut short after "j" of "ja", the flag
    // of five columns is no rename alone: that row is passed over, its file keeps name and tail.
    const std::string pdf = testhilfe::einfaches_pdf({"x"});
    const std::string lang = pdf_mit_nachtrag(pdf);
    const std::string ja_kurz = fmt::format("{};{};ja", pdf.size(), md5(pdf));
    const std::string ja_lang = fmt::format("{};{};ja;{};{}", pdf.size(), md5(pdf), lang.size(), md5(lang));
    struct Fall {
        std::string_view kopf;
        std::string eins;  // columns 3 on of the rename of Eins.txt, then those of the PDF's row
        std::string brief;
        bool zurueck;
    };
    const Fall faelle[] = {
        {PROTOKOLL_KOPF, fmt::format("1;{0};nein;1;{0}", md5("e")), ja_lang, true},
        {PROTOKOLL_KOPF_NUR_ERGAENZT, ";;nein;;", ja_lang, true},
        {PROTOKOLL_KOPF_KURZ, ";;nein", ja_kurz, true},
        {PROTOKOLL_KOPF_KURZ, ";;nein", ja_kurz.substr(0, ja_kurz.size() - 1), false},
    };
    for (const Fall& fall : faelle) {
        fs::remove_all(a.alt);
        schreibe_datei(a.alt / "Eins.txt", "e");
        schreibe_datei(a.alt / "Brief.pdf", lang);
        const fs::path p = protokoll({zeile(a.alt / "eins.txt", a.alt / "Eins.txt", fall.eins),
                                      zeile(a.alt / "brief.pdf", a.alt / "Brief.pdf", fall.brief)},
                                     fall.kopf);
        const std::string text = lies_datei(p);
        schreibe_datei(p, text.substr(0, text.size() - 1));
        kanal.job.protokoll.clear();
        const auto r = gib_zurueck(p);
        EXPECT_EQ(r, (Rueckgabe{fall.zurueck ? 2u : 1u, 0, 0, 0})) << fall.brief;
        const std::map<std::string, std::string> gegeben{{"eins.txt", "e"}, {"brief.pdf", pdf}};
        const std::map<std::string, std::string> gelassen{{"eins.txt", "e"}, {"Brief.pdf", lang}};
        EXPECT_EQ(werkstatt::inhalt(a.alt), fall.zurueck ? gegeben : gelassen) << fall.brief;
        const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
        if (fall.zurueck) {
            EXPECT_TRUE(warnungen.empty()) << fall.brief;
        } else {
            ASSERT_EQ(warnungen.size(), 1u);
            EXPECT_EQ(warnungen[0].detail, "Zeile 3 \u00fcbergangen: " + zeile(a.alt / "brief.pdf", a.alt / "Brief.pdf", fall.brief));
        }
    }
}

TEST_F(Rueckgaengig, NamenZurueckNurWennFrei) {
    // A change of case back on a case-sensitive file system; a different file under the old name
    // blocks; nothing under either name is gone.
    schreibe_datei(a.alt / "Rechnung.pdf.txt", "R");
    schreibe_datei(a.alt / "Blockiert neu.txt", "B");
    schreibe_datei(a.alt / "blockiert.txt", "fremd");
    const auto p = protokoll({
        umbenannt(a.alt / "rechnung.pdf.txt", a.alt / "Rechnung.pdf.txt", "R"),
        umbenannt(a.alt / "blockiert.txt", a.alt / "Blockiert neu.txt", "B"),
        umbenannt(a.alt / "fort.txt", a.alt / "Auch fort.txt", "A"),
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

// The content is put back before the name. If the rename then fails, the file is left with the old
// bytes under the new name, and a later undo with the same log must be able to finish from there.
TEST_F(Rueckgaengig, GekuerztAberNichtUmbenanntLaesstSichSpaeterVollenden) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    const std::string original = lies_datei(a.alt / "Post/scan.pdf");
    const long long zeit = archivpaar::zeit_ns(a.alt / "Post/scan.pdf");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    // The transfer has freed this name, and a foreign file now takes it.
    schreibe_datei(a.alt / "Post/scan.pdf", "jemand anderes");
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{0, 1, 0, 0}));
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief.pdf"), original);  // the content stays cut back
    // The old time is restored together with the content, although the rename fails afterwards.
    EXPECT_EQ(archivpaar::zeit_ns(a.alt / "Post/Brief.pdf"), zeit);
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Fehler).at(0).detail, "scan.pdf gibt es schon");
    fs::remove(a.alt / "Post/scan.pdf");
    // The second run finds the old size and MD5 in Brief.pdf, skips the cutting and does the
    // rename that is still open.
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
    const auto p = protokoll({umbenannt(a.alt / "a.txt", a.alt / "A.txt", "a"), umbenannt(a.alt / "b.txt", a.alt / "B.txt", "b")});
    abbrechen = true;
    EXPECT_EQ(gib_zurueck(p), (Rueckgabe{0, 0, 0, 2}));
    EXPECT_TRUE(fs::exists(a.alt / "B.txt"));
}

TEST_F(Rueckgaengig, LiestDieDateienMitFortschrittUndHaeltBeimAbbruch) {
    // Forty renames: the undo first reads the files it compares on its workers, with a total and a
    // progress for each, then gives the rows back; a cancel while it reads gives back nothing.
    std::vector<std::string> rows;
    for (int i = 0; i < 40; ++i) {
        const std::string bytes = fmt::format("Dokument {}", i);
        schreibe_datei(a.alt / fmt::format("Neu {:02}.txt", i), bytes);
        rows.push_back(umbenannt(a.alt / fmt::format("alt {:02}.txt", i), a.alt / fmt::format("Neu {:02}.txt", i), bytes));
    }
    const fs::path p = protokoll(rows);
    {
        testhilfe::Lesezaehler gelesen([&](int n) { abbrechen = abbrechen || n == 5; });
        EXPECT_EQ(gib_zurueck(p), (Rueckgabe{0, 0, 0, 40}));
        EXPECT_LE(gelesen.anzahl(), 8);  // what the four workers had in hand
    }
    EXPECT_EQ(werkstatt::inhalt(a.alt).size(), 40u);
    EXPECT_FALSE(fs::exists(a.alt / "alt 39.txt"));

    abbrechen = false;
    testhilfe::Kanal k;
    testhilfe::Lesezaehler gelesen;
    ASSERT_TRUE(uebertragen::gib_zurueck(p, k.an, abbrechen));
    EXPECT_EQ(gelesen.anzahl(), 40);
    // The reading: a total and one progress per file, without a file's name; then the rows, each
    // with the name of the file in hand.
    std::vector<std::uint64_t> gesamt;
    std::size_t gelesene = 0, zeilen = 0;
    for (auto& n : k.job.empfaenger.empfange_alle()) {
        if (auto* g = std::get_if<job::Gesamt>(&n)) gesamt.push_back(g->anzahl);
        if (auto* f = std::get_if<job::Fortschritt>(&n)) {
            if (f->text.empty()) {
                EXPECT_EQ(zeilen, 0u) << "gelesen nach der ersten Zeile";
                ++gelesene;
            } else {
                EXPECT_EQ(f->anzahl, ++zeilen);
            }
        }
    }
    EXPECT_EQ(gesamt, (std::vector<std::uint64_t>{40, 40}));
    EXPECT_EQ(gelesene, 40u);
    EXPECT_EQ(zeilen, 40u);
    EXPECT_TRUE(fs::exists(a.alt / "alt 00.txt"));
}

// The journal of the old archive has to follow the transfer and then the undo, so that its entries
// end up exactly as they were.
TEST_F(Rueckgaengig, JournalFolgtDenNamenZurueck) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    a.paar("Post/notiz.txt", "Notiz", "Neu/Notiz neu.txt");
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    {
        archiv::Journal j = archiv::lade_journal(a.alt);
        for (const char* rel : {"Post/scan.pdf", "Post/notiz.txt", "Post/Schon.pdf"}) {
            // Size and MD5 are taken from the real file, so the entries describe what is on the
            // disk before the transfer.
            const std::string bytes = lies_datei(a.alt / rel);
            archiv::trage_ein(j, {rel, bytes.size(), 7, md5(bytes), werkstatt::ergebnis(rel), std::nullopt});
        }
        // An entry that belongs to no pair; it must come through both directions unchanged.
        archiv::trage_ein(j, {"Andere/bleibt.txt", 3, 3, "", std::nullopt, std::nullopt});
        ASSERT_TRUE(archiv::speichere_journal(j));
    }
    // Read back from the disk, so that saved and loaded entries are compared with others that went
    // the same way.
    const auto vorher = archiv::lade_journal(a.alt).eintraege;
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    ASSERT_EQ(u.umbenannt, 3u);
    // Shows that the transfer did change the journal, without which the equality after the undo
    // would say nothing.
    ASSERT_NE(archiv::lade_journal(a.alt).eintraege, vorher);
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{3, 0, 0, 0}));
    EXPECT_EQ(archiv::lade_journal(a.alt).eintraege, vorher);
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
    // Starting from a file in a subfolder, the search returns the archive folder that holds the
    // journal; the new archive has none and gives no result.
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
    const fs::path abgebrochen = protokoll({umbenannt(a.alt / "Post/scan1.txt", a.alt / "Post/Brief 1.txt", "1")});
    const auto v = pruefe_jetzt();
    std::map<std::string, std::string> ziele;
    for (const Paar& p : v.paare) ziele[dateien::dateiname(p.original)] = dateien::dateiname(p.ziel);
    EXPECT_EQ(ziele, (std::map<std::string, std::string>{{"scan1.txt", "Brief 1.txt"}, {"scan2.txt", "Brief 2 (2).txt"}}));

    // The undo of the stopped run meets the placeholder at the logged name. One that keeps its name
    // (here of an earlier build, whose origin cannot be told) stays, and the file has its old name.
    EXPECT_EQ(gib_zurueck(abgebrochen), (Rueckgabe{0, 0, 1, 0}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(a.alt / "Post/Brief 1.txt")));
    fs::create_symlink("/dev/null/aktenlotse-umbenennung-999999999-1", a.alt / "Post/Brief 1.txt");
    EXPECT_EQ(gib_zurueck(abgebrochen), (Rueckgabe{0, 0, 1, 0}));
    EXPECT_TRUE(fs::is_symlink(a.alt / "Post/Brief 1.txt"));
    fs::remove(a.alt / "Post/Brief 1.txt");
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
