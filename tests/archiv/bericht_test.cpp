/*
 * Checks the text a copy run leaves behind: the CSV report, the folder description and the HTML
 * chronicle, first as strings and at the end as files on disk. Each test builds a Plan by hand
 * with the small helpers below, together with a list of target paths and a list of copy results.
 * The three lists belong together by position, so entry, target and result of one document must
 * stand at the same index. The expected texts are written out byte for byte, so a change of
 * wording, separator or line end in the output has to be made here too.
 */
#include <gtest/gtest.h>

#include "archiv/bericht.h"
#include "archiv/chronik.h"
#include "hilfe/temp.h"

namespace fs = std::filesystem;
using namespace archiv;

namespace {

// Sets just these four fields; whatever else a PlanEintrag has keeps its default. Leaving out the
// kind gives PlanArt::Normal, the one kind the chronicle test expects to find listed.
PlanEintrag eintrag(std::string alter_pfad, std::string zusammenfassung = "", std::string hinweis = "",
                    PlanArt art = PlanArt::Normal) {
    PlanEintrag e;
    e.alter_pfad = std::move(alter_pfad);
    e.zusammenfassung = std::move(zusammenfassung);
    e.hinweis = std::move(hinweis);
    e.art = art;
    return e;
}

// The second value is a note on a copy that succeeded; in fehler() the same place holds the
// failure message. The report puts both into its Hinweis column.
KopierErgebnis kopiert(std::string notiz = "") { return {KopierErgebnis::Kopiert, std::move(notiz)}; }
KopierErgebnis fehler(std::string meldung) { return {KopierErgebnis::Fehler, std::move(meldung)}; }
// A default result stands for a file the run never reached. The report must show it as
// "abgebrochen", so the default status has to differ from both Kopiert and Fehler.
KopierErgebnis offen() { return {}; }

// The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show umlauts
// correctly. It must stay above KOPF, which is built from it: constants of one source file are
// initialised in the order they are written.
const std::string BOM = "\xEF\xBB\xBF";
const std::string KOPF = BOM + "Neuer Pfad;Alter Pfad;Status;Hinweis\n";

// A fixed time keeps the expected texts stable. tm_year counts from 1900 and tm_mon from 0, so
// month 2 is March and the text reads "05.03.2025 14:07".
std::tm zeitpunkt() {
    std::tm t{};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    return t;
}

}  // namespace

TEST(Bericht, ZeileJeEintragMitStatusUndHinweis) {
    Plan plan;
    plan.ziel = "/neu";
    plan.eintraege = {eintrag("Post/scan1.pdf", "", "Einordnung unsicher"), eintrag("Post/scan2.pdf"),
                      eintrag("Post/scan3.pdf")};
    // Targets are absolute, while the report gives them relative to plan.ziel:
    // "/neu/Finanzen/Bank/Konto.pdf" becomes "Finanzen/Bank/Konto.pdf".
    const std::vector<fs::path> ziele = {"/neu/_Unklar/2024-01-02 Brief.pdf", "/neu/Finanzen/Bank/Konto.pdf",
                                         "/neu/Finanzen/Bank/Konto (2).pdf"};
    // Three bytes of mark and 37 of header line, its line break included. This catches a mark that
    // was lost or doubled in the constant itself, which comparing against KOPF could not show.
    EXPECT_EQ(KOPF.size(), 40u);
    EXPECT_EQ(bericht_text(plan, ziele, {kopiert(), fehler("Ziel existiert bereits"), offen()}),
              KOPF +
                  "\"_Unklar/2024-01-02 Brief.pdf\";\"Post/scan1.pdf\";kopiert;\"Einordnung unsicher\"\n"
                  "\"Finanzen/Bank/Konto.pdf\";\"Post/scan2.pdf\";FEHLER;\"Ziel existiert bereits\"\n"
                  "\"Finanzen/Bank/Konto (2).pdf\";\"Post/scan3.pdf\";abgebrochen;\"\"\n");

    // An empty plan gives the header alone.
    EXPECT_EQ(bericht_text(Plan{}, {}, {}), KOPF);
}

TEST(Bericht, FelderBleibenEineZeile) {
    Plan plan;
    plan.ziel = "/neu";
    plan.eintraege = {
        eintrag("Sag \"ja\".pdf", "", "Datum unsicher"),     // quote doubled; hint and note joined
        eintrag("b.pdf"),                                    // the note alone
        eintrag("c.pdf", "", "zwei\nZeilen\r\n"),            // line breaks become blanks
        eintrag("d.pdf", "", "=HYPERLINK(\"x\")"),           // no formula
        eintrag("e\nkopiert.pdf"),                           // refused: its row with a blank for the break
        eintrag("f.pdf"),                                    // a folder name with a line break: the same
        eintrag("g.pdf", "", "  "),                          // blanks alone trim to nothing
        eintrag("h.pdf"),                                    // a failure message is no formula either
        eintrag("C:\\alt\\i.pdf"),                           // a backslash is part of the name
    };
    const std::vector<fs::path> ziele = {"/neu/a.pdf", "/neu/b.pdf", "/neu/c.pdf",      "/neu/d.pdf", "/neu/e.pdf",
                                         "/neu/x\ny/f.pdf", "/neu/g.pdf", "/neu/h.pdf", "/neu/a\\b.pdf"};
    const std::vector<KopierErgebnis> ergebnisse = {
        kopiert("ohne Schlagwörter (lesen: kaputt)"), kopiert("ohne Schlagwörter (x)"), kopiert(), kopiert(),
        fehler("Zeilenumbruch im Pfad – nicht kopiert"), fehler("Zeilenumbruch im Pfad – nicht kopiert"), kopiert(),
        fehler("-1 Fehler"), kopiert()};
    // Paths and hints stand in quotes, the status does not. Cleaning a hint shows in row c:
    // "zwei\nZeilen\r\n" has its inner break turned into a blank and its trailing ones trimmed,
    // leaving "zwei Zeilen". In row d an apostrophe goes before the leading "=" so that a
    // spreadsheet reads text, and the inner quotes are doubled; the leading "-" in row h is
    // treated alike.
    EXPECT_EQ(bericht_text(plan, ziele, ergebnisse),
              KOPF +
                  "\"a.pdf\";\"Sag \"\"ja\"\".pdf\";kopiert;\"Datum unsicher ohne Schlagwörter (lesen: kaputt)\"\n"
                  "\"b.pdf\";\"b.pdf\";kopiert;\"ohne Schlagwörter (x)\"\n"
                  "\"c.pdf\";\"c.pdf\";kopiert;\"zwei Zeilen\"\n"
                  "\"d.pdf\";\"d.pdf\";kopiert;\"'=HYPERLINK(\"\"x\"\")\"\n"
                  "\"e.pdf\";\"e kopiert.pdf\";FEHLER;\"Zeilenumbruch im Pfad – nicht kopiert\"\n"
                  "\"x y/f.pdf\";\"f.pdf\";FEHLER;\"Zeilenumbruch im Pfad – nicht kopiert\"\n"
                  "\"g.pdf\";\"g.pdf\";kopiert;\"\"\n"
                  "\"h.pdf\";\"h.pdf\";FEHLER;\"'-1 Fehler\"\n"
                  "\"a\\b.pdf\";\"C:\\alt\\i.pdf\";kopiert;\"\"\n");
}

TEST(Struktur, KopfOrdnerFesteBloeckeUndTipp) {
    Plan plan;
    plan.quelle = "/home/anna/Archiv";
    // The closing part is the same in both cases below. It appears even though the plan has no
    // entries at all, so the special folders are described whether or not anything went into them.
    const std::string feste =
        "_Unklar\n    Inhalt nicht erkennbar oder Einordnung unsicher – bitte von Hand sichten.\n\n"
        "_Sammelscans zur Durchsicht\n    Eingescannte Sammelordner mit vielen verschiedenen Unterlagen – unangetastet.\n\n"
        "_Nicht lesbar\n    Dateien, die sich nicht lesen ließen (beschädigt o. Ä.) – unter altem Namen.\n\n"
        "_Doppelte Dateien\n    Byte-genaue Kopien von Dateien, die schon einsortiert sind.\n\n"
        "_Chronik.html\n    Alle Dokumente quer durch alle Ordner, neueste zuerst, mit Suchfeld.\n\n"
        "Tipp für den laufenden Überblick: im Dateimanager im obersten Ordner über alle Unterordner suchen, nach Name "
        "absteigend sortieren und, wo der Dateimanager es anbietet, als gespeicherte Suche ablegen – das ist dann der "
        "allgemeine Schriftverkehr, immer aktuell.\n";
    EXPECT_EQ(struktur_text(plan, zeitpunkt()), "Neu geordnet aus: /home/anna/Archiv\nam 05.03.2025 14:07\n\n" + feste);

    // Planned folders go between the heading and the fixed blocks, in the plan's order, each as
    // its path, an indented description and an empty line.
    plan.ordner = {{"Finanzen/Bank", "Kontoauszüge"}, {"Wohnen", "Miete, Nebenkosten"}};
    plan.quelle = "/home/anna/Alt\nArchiv";  // the first line stays one line
    EXPECT_EQ(struktur_text(plan, zeitpunkt()),
              "Neu geordnet aus: /home/anna/Alt Archiv\nam 05.03.2025 14:07\n\n"
              "Finanzen/Bank\n    Kontoauszüge\n\nWohnen\n    Miete, Nebenkosten\n\n" +
                  feste);
}

// Two conditions must hold: the file was copied and its kind is Normal. Entries c to g were copied
// but have another kind; h and i are Normal but failed or were never reached. So each entry left
// out fails just one condition, and dropping either check from the code would show.
TEST(Chronik, NurKopierteDokumenteDerStruktur) {
    const std::vector<PlanEintrag> eintraege = {
        eintrag("a"), eintrag("b"), eintrag("c", "", "", PlanArt::Unklar), eintrag("d", "", "", PlanArt::Doppelt),
        eintrag("e", "", "", PlanArt::Unveraendert), eintrag("f", "", "", PlanArt::Sammelscan),
        eintrag("g", "", "", PlanArt::NichtLesbar), eintrag("h"), eintrag("i")};
    const std::vector<KopierErgebnis> ergebnisse = {kopiert(), kopiert("ohne Schlagwörter (x)"), kopiert(), kopiert(),
                                                    kopiert(), kopiert(), kopiert(), fehler("x"), offen()};
    std::vector<fs::path> ziele;
    for (const char* n : {"A/1.pdf", "2.pdf", "_Unklar/3.pdf", "_Doppelte Dateien/4.pdf", "alt/5.pdf",
                          "_Sammelscans zur Durchsicht/6.pdf", "_Nicht lesbar/7.pdf", "8.pdf", "9.pdf"})
        ziele.push_back(fs::path("/neu") / n);
    const auto dateien = chronik_dateien(eintraege, ergebnisse, ziele, "/neu");
    ASSERT_EQ(dateien.size(), 2u);
    EXPECT_EQ(dateien[0].pfad, "A/1.pdf");
    // Compares addresses: a ChronikDatei points into the caller's list of entries and holds no
    // copy, so that list must outlive it and must not be resized meanwhile.
    EXPECT_EQ(dateien[0].eintrag, &eintraege[0]);
    EXPECT_EQ(dateien[1].pfad, "2.pdf");
    EXPECT_EQ(dateien[1].eintrag, &eintraege[1]);
}

// Rows run downwards by file name without the folder, so names without a date come first: "Vertrag
// Miete.pdf", "Ab.pdf", then 2024 and 2023. The group heading is the first seven characters of the
// name, which gives "2024-05" for a dated file, "Vertrag" for the contract, and the whole of
// "Ab.pdf" with its six.
TEST(Chronik, SeiteNeuesteZuerstNachMonaten) {
    const std::vector<PlanEintrag> eintraege = {
        eintrag("1", "Kontoauszug <Mai> & \"mehr\""), eintrag("2", "Zweiter gleichen Namens"), eintrag("3", "Alt"),
        eintrag("4", "Miete &amp; Co"), eintrag("5", "kurz")};
    const std::vector<ChronikDatei> dateien = {{"Finanzen/Bank/2024-05-03 Auszug.pdf", &eintraege[0]},
                                               {"Wohnen/2024-05-03 Auszug.pdf", &eintraege[1]},
                                               {"2023-12-24 Brief Müller.pdf", &eintraege[2]},
                                               {"Wohnen/Vertrag Miete.pdf", &eintraege[3]},
                                               {"Ab.pdf", &eintraege[4]}};
    const std::string seite = chronik_html(dateien);
    // Link targets are percent-encoded byte by byte with "/" kept, so "ü" becomes %C3%BC, while
    // the visible name stays readable. Summaries count as plain text: an "&amp;" already in one is
    // escaped again to "&amp;amp;". As the string reaches from the opening of the table to the
    // script, a surplus row would break the match.
    const std::string zeilen =
        "<table id=t>"
        "<tr class=m><td colspan=3>Vertrag</td></tr>\n"
        "<tr><td><a href=\"Wohnen/Vertrag%20Miete.pdf\">Vertrag Miete.pdf</a></td><td>Wohnen</td>"
        "<td>Miete &amp;amp; Co</td></tr>\n"
        "<tr class=m><td colspan=3>Ab.pdf</td></tr>\n"
        "<tr><td><a href=\"Ab.pdf\">Ab.pdf</a></td><td></td><td>kurz</td></tr>\n"
        "<tr class=m><td colspan=3>2024-05</td></tr>\n"
        "<tr><td><a href=\"Finanzen/Bank/2024-05-03%20Auszug.pdf\">2024-05-03 Auszug.pdf</a></td>"
        "<td>Finanzen/Bank</td><td>Kontoauszug &lt;Mai&gt; &amp; &quot;mehr&quot;</td></tr>\n"
        "<tr><td><a href=\"Wohnen/2024-05-03%20Auszug.pdf\">2024-05-03 Auszug.pdf</a></td><td>Wohnen</td>"
        "<td>Zweiter gleichen Namens</td></tr>\n"
        "<tr class=m><td colspan=3>2023-12</td></tr>\n"
        "<tr><td><a href=\"2023-12-24%20Brief%20M%C3%BCller.pdf\">2023-12-24 Brief Müller.pdf</a></td><td></td>"
        "<td>Alt</td></tr>\n"
        "</table>\n<script>";
    EXPECT_NE(seite.find(zeilen), std::string::npos) << seite;
    EXPECT_TRUE(seite.starts_with("<!doctype html><html lang=de><head><meta charset=utf-8><title>Chronik</title>\n"
                                  "<style>"));
    EXPECT_NE(seite.find("</style></head>\n<body><h2>Chronik – alle Dokumente, neueste zuerst</h2>\n"
                         "<input id=q placeholder=\"Suchen: Absender, Art, Thema, Ordner, Inhalt …\" autofocus>\n"
                         "<table id=t>"),
              std::string::npos);
    EXPECT_TRUE(seite.ends_with("</script>\n</body></html>"));

    // Without rows the frame stands alone.
    const std::string leer = chronik_html({});
    EXPECT_NE(leer.find("<table id=t></table>\n<script>"), std::string::npos);
}

TEST(Berichte, DreiDateienUndFehlerJeDatei) {
    testhilfe::TempOrdner t;
    Plan plan;
    plan.quelle = "/alt";
    plan.ziel = t.pfad;
    plan.eintraege = {eintrag("x.pdf", "Brief")};
    const std::vector<fs::path> ziele = {t / "2024-01-01 Brief.pdf"};
    const std::vector<KopierErgebnis> ergebnisse = {kopiert()};
    // An empty list means that all three files were written. The document in ziele is never
    // created, as the reports draw on the lists alone.
    EXPECT_TRUE(schreibe_berichte(plan, ziele, ergebnisse, zeitpunkt()).empty());
    EXPECT_EQ(testhilfe::lies_datei(t / "_Aktenlotse-Bericht.csv"), bericht_text(plan, ziele, ergebnisse));
    EXPECT_EQ(testhilfe::lies_datei(t / "_Chronik.html"),
              chronik_html(chronik_dateien(plan.eintraege, ergebnisse, ziele, plan.ziel)));
    EXPECT_EQ(testhilfe::lies_datei(t / "_Ordnerstruktur.txt"), struktur_text(plan, zeitpunkt()));

    // A second time every name is taken: each failure is named, nothing is replaced.
    const std::string vorher = testhilfe::lies_datei(t / "_Aktenlotse-Bericht.csv");
    // The result differs from the first call on purpose: a report written now would read FEHLER,
    // so the comparison with vorher at the end would notice an overwritten file.
    const auto gescheitert = schreibe_berichte(plan, ziele, {fehler("x")}, zeitpunkt());
    // Three entries show that one failed file does not keep the others from being tried.
    ASSERT_EQ(gescheitert.size(), 3u);
    EXPECT_EQ(gescheitert[0].datei, "_Aktenlotse-Bericht.csv");
    EXPECT_EQ(gescheitert[1].datei, "_Chronik.html");
    EXPECT_EQ(gescheitert[2].datei, "_Ordnerstruktur.txt");
    // 17 is EEXIST on Linux, the error for creating a file whose name is taken.
    EXPECT_EQ(gescheitert[0].fehler, "File exists (os error 17)");
    EXPECT_EQ(testhilfe::lies_datei(t / "_Aktenlotse-Bericht.csv"), vorher);
}
