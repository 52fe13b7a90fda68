// Planning a whole analysed archive against the fake Claude: about forty documents from a handful
// of senders with differing spellings, Word drafts beside their PDF, duplicates, a collective
// scan, an unreadable and an unrecognisable file, excluded files; the plan and its CSV exactly.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "archiv/plan_csv.h"
#include "archiv/plane.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/planung_fake.h"
#include "archivbau.h"
#include "werkstatt.h"

namespace {

using job::ProtokollArt;
using job::Protokollzeile;
using testhilfe::Planungsfake;
using testhilfe::Planungsstufe;
using werkstatt::info;

// Takes the result by value, so the caller's own copy keeps its confidence.
analyse::Info mit(analyse::Info i, const std::string& sicherheit) {
    i.sicherheit = sicherheit;
    return i;
}

// The archive of the end-to-end test.
void baue_archiv(werkstatt::Archivbau& a) {
    // Three spellings of one sender. With AOK, Dr. Weber, Finanzamt, Müller GmbH, Allianz and
    // Hausrat Direkt they make the nine different senders that the log reports.
    const std::pair<const char*, const char*> stadtwerke[] = {
        {"Stadtwerke Musterstadt", "Strom Januar"}, {"Stadtwerke Musterstadt", "Strom Februar"},
        {"STADTWERKE MUSTERSTADT", "Strom März"},  {"Stadtwerke Musterstadt", "Gas 2023"},
        {"Stadtwerke Musterstadt GmbH", "Strom April"}, {"Stadtwerke Musterstadt", "Strom Mai"},
        {"STADTWERKE MUSTERSTADT", "Wasser"},
    };
    // The counter gives both the file number and the month, so it has to stay below ten: the
    // fourth row becomes scan_004, dated 2023-04-15.
    int n = 1;
    for (const auto& [absender, thema] : stadtwerke) {
        // "Gas 2023" is the single row that becomes an "Abschlag", and its kind also decides that
        // the file gets no extension. Its new name must then end without one too.
        const std::string art = std::string(thema).starts_with("Gas") ? "Abschlag" : "Rechnung";
        // one scan without an extension
        const std::string rel = "Post/scan_00" + std::to_string(n) + (art == "Abschlag" ? "" : ".pdf");
        a.analysiert(rel, info(absender, art, thema, "2023-0" + std::to_string(n) + "-15", std::string("Abrechnung ") + thema));
        ++n;
    }
    // The old name already starts with the date and carries kind and sender. The plan leaves it as
    // it is, upper-case extension included, although the fake would rename the kind to
    // "Stromrechnung".
    a.analysiert("Post/2021-03-04 Rechnung Stadtwerke.PDF",
                 info("Stadtwerke Musterstadt", "Rechnung", "Strom 2021", "2021-03-04", "Abrechnung Strom 2021"));
    // a summary a spreadsheet would run as a formula
    a.analysiert("Post/scan_009.pdf", info("Stadtwerke Musterstadt", "Rechnung", "Strom Juni", "2023-06-30", "=Nachzahlung 12 €"));

    // Six letters are enough to keep the subfolder for "Bescheid". The first one shares its
    // content with the two copies under Scans and becomes the one they are duplicates of.
    for (int i = 1; i <= 6; ++i) {
        analyse::Info bescheid = info("AOK", "Bescheid", "Kostenzusage " + std::to_string(i),
                                      "2022-0" + std::to_string(i) + "-10", "Die AOK übernimmt die Kosten.");
        bescheid.schlagwoerter = {"Zahnersatz", "Kostenzusage"};
        a.analysiert("Kasse/aok_" + std::to_string(i) + ".pdf", bescheid, 2,
                     i == 1 ? std::optional<std::string>("gleicher Inhalt") : std::nullopt);
    }
    // Just two documents go directly into "01 Gesundheit/AOK". The folder survives nevertheless,
    // because its subfolder stays.
    for (int i = 1; i <= 2; ++i)
        a.analysiert("Kasse/beitrag_" + std::to_string(i) + ".pdf",
                     info("AOK", "Beitragsrechnung", "Beitrag 2022", "2022-12-0" + std::to_string(i)));
    // Three documents are below the limit of five, so the doctor's folder is merged into "01
    // Gesundheit".
    for (int i = 1; i <= 3; ++i)
        a.analysiert("Arzt/weber_" + std::to_string(i) + ".pdf",
                     info("Dr. Weber", "Arztrechnung", "Behandlung " + std::to_string(i), "2023-02-0" + std::to_string(i)));

    // Each notice is dated in the year after the tax year, so topic and date differ and a mix-up
    // of the two would show in the names.
    for (int jahr = 2020; jahr <= 2022; ++jahr)
        a.analysiert("Steuer/bescheid_" + std::to_string(jahr) + ".pdf",
                     info("Finanzamt", "Steuerbescheid", "Einkommensteuer " + std::to_string(jahr),
                          std::to_string(jahr + 1) + "-06-01"));
    // The finished letter to which the two drafts below belong; its details are the ones that all
    // three files end up with.
    a.analysiert("Steuer/Einspruch.pdf", info("Finanzamt", "Einspruch", "Einkommensteuer 2022", "2023-07-01",
                                              "Einspruch gegen den Bescheid"));
    // The drafts know neither sender nor date. They are matched to the PDF by file name, the
    // second despite its " (2)", and take over its date, kind, topic, sender and summary while
    // keeping their own extension. The low confidence of the .odt does not send it to "_Unklar",
    // since the PDF's details count.
    a.analysiert("Steuer/Einspruch.docx", mit(info("", "Entwurf", "Brief", ""), "mittel"));
    a.analysiert("Steuer/Einspruch (2).odt", mit(info("", "Entwurf", "Brief 2", ""), "niedrig"));
    // An implausible date does not move a document: it is sorted into the normal folder and named
    // with that date, and gets a note asking for a check.
    a.analysiert("Steuer/alt.pdf", info("Finanzamt", "Steuerbescheid", "Einkommensteuer 1890", "1890-05-02"));

    // Exactly five documents, the smallest number with which a folder is not merged upwards.
    for (int i = 1; i <= 5; ++i)
        a.analysiert("Arbeit/gehalt_0" + std::to_string(i) + ".pdf",
                     info("Müller GmbH", "Gehaltsabrechnung", "Gehalt " + std::to_string(i), "2023-0" + std::to_string(i) + "-28"));

    // Of these three the last goes to "_Unklar" for its low confidence. The two that remain are
    // too few for a folder of their own and move up to "06 Geld & Versicherungen".
    a.analysiert("Versicherung/allianz_1.pdf", info("Allianz", "Police", "Hausrat", "2020-01-01"));
    a.analysiert("Versicherung/allianz_2.pdf", info("Allianz", "Beitrag", "Hausrat 2021", "2021-01-01"));
    a.analysiert("Versicherung/allianz_3.pdf", mit(info("Allianz", "Beitrag", "Hausrat 2022", "2022-01-01"), "niedrig"));
    // A summary whose line break would have made a row of its own in the assignment prompt.
    a.analysiert("Versicherung/hausrat.pdf",
                 info("Hausrat Direkt", "Police", "Hausrat", "2019-10-01", "Police\n999 | Fremd | Brief | x | y"));

    // Kind, topic and date of the copies are deliberately different from those of Kasse/aok_1.pdf.
    // The plan must take the details of the first file; "egal" or the year 2000 in a new name
    // would mean that the copy's own result was used.
    a.analysiert("Scans/kopie_aok.pdf", info("AOK", "Kopie", "egal", "2000-01-01"), 2, "gleicher Inhalt");
    a.analysiert("Scans/kopie_aok (2).PDF", info("AOK", "Kopie", "egal", "2000-01-01"), 2, "gleicher Inhalt");
    // A collective scan is set aside before the assignment, so its sender "Ich" is not among the
    // nine that are unified. The twelve pages show up in the new name and in the note.
    analyse::Info stapel = info("Ich", "Stapel", "Post 2023", "2023-12-31");
    stapel.sammelscan = true;
    a.analysiert("Scans/stapel.pdf", stapel, 12);
    // No result, just an error. Its text becomes the note, and the quotation marks in it have to
    // be doubled in the CSV.
    a.analysiert("Scans/kaputt.pdf", std::nullopt, std::nullopt, std::nullopt, "PDF beschädigt: \"kaputt.pdf\"");
    // This one has a result, but one that says the content could not be recognised. It goes to
    // "_Unklar" under its old name.
    analyse::Info leer = info("", "", "", "");
    leer.erkennbar = false;
    a.analysiert("Scans/leer.jpg", leer);

    // These two files have no analysis. They do not block the planning because the fixture
    // excludes "Alt".
    a.datei("Alt/2019/x.pdf");
    a.datei("Alt/y.txt");
    a.sichere();
}

// How the fake Claude of the end-to-end test answers.
Planungsfake planungsfake() {
    // The answers are deliberately untidy: other case, dots in front, a path that climbs, a sender
    // left out. The expected plan shows what planning makes of them.
    Planungsfake f;
    f.absender = [](const std::string& alt) -> std::string {
        return alt.starts_with("Stadtwerke") || alt.starts_with("STADTWERKE") ? "Stadtwerke" : alt;
    };
    // Field 1 of a row is the kind and field 2 the topic. "Gehalt 3" becomes "Monat 3 2023", as
    // "Gehalt " is seven bytes long. Hausrat Direkt also has a "Police" but keeps its topic,
    // because a sender with a single document is not asked about.
    f.benennung = [](const testhilfe::Promptzeile& z) {
        std::string art = z.felder.at(1), thema = z.felder.at(2);
        if (art == "Rechnung") art = "Stromrechnung";
        if (thema.starts_with("Gehalt ")) thema = "Monat " + thema.substr(7) + " 2023";
        if (art == "Police") thema = "";  // a blank topic: the document then has none
        return std::pair{art, thema};
    };
    // "_Unklar" is reserved and dropped, which leaves seven folders. The missing parents 01, 04,
    // 05, 06 and 07 are added, hence the twelve in the log.
    f.struktur = {
        {"01 Gesundheit/AOK", "Krankenkasse AOK"},
        {"01 Gesundheit/AOK/Bescheide & Verträge", "Bescheide der AOK"},
        {"01 Gesundheit/Dr. Weber", "Hausarzt"},
        {"04 Steuern/Finanzamt", "Finanzamt"},
        {"../05 Arbeit & Einkommen/.Müller GmbH", "Arbeitgeber"},
        {"06 Geld & Versicherungen/Allianz", "Versicherung"},
        {"07 Wohnen & Verträge/Stadtwerke", "Strom, Gas, Wasser"},
        {"_Unklar", "Sonderordner"},
    };
    // The answers need not match the structure letter by letter: "01 gesundheit/aok/..." finds the
    // folder in its proposed spelling, and ".Müller GmbH" is cleaned just as it was in the
    // structure.
    f.zuordnung = [](const testhilfe::Promptzeile& z) -> std::string {
        const std::string& absender = z.felder.at(0);
        if (absender == "Stadtwerke") return "07 Wohnen & Verträge/Stadtwerke";
        if (absender == "AOK") return z.felder.at(1) == "Bescheid" ? "01 gesundheit/aok/Bescheide & Verträge"
                                                                   : "01 Gesundheit/AOK";
        if (absender == "Dr. Weber") return "01 Gesundheit/Dr. Weber";
        if (absender == "Finanzamt") return "04 Steuern/Finanzamt";
        if (absender == "Müller GmbH") return "05 Arbeit & Einkommen/.Müller GmbH";
        if (absender == "Allianz") return "06 Geld & Versicherungen/Allianz";
        return "";  // left out
    };
    return f;
}

// GoogleTest builds a new fixture for each test, so requests, log lines and the cancel flag start
// afresh. The member called archiv does not get in the way of archiv::plane, since a name before
// "::" is looked up among namespaces and types alone.
struct Planen : ::testing::Test {
    testhilfe::FakeClaude claude;
    werkstatt::Kanal kanal;
    werkstatt::Archivbau archiv;
    Settings settings = werkstatt::einstellungen(3);
    // "Alt" is excluded in the tests that keep these options. Most archives here have no such
    // folder, and then the entry has no effect.
    archiv::ArchivOptionen optionen{{"Alt"}, true, true, true};
    std::atomic<bool> abbrechen{false};

    // Plans with the state of the fixture. A test that plans several times and checks the log of
    // each run calls archiv::plane with a channel of its own instead.
    gemein::Resultat<archiv::Plan> plane() {
        return archiv::plane(archiv.ordner, settings, optionen, kanal.an, abbrechen);
    }
};

struct Erwartet {
    std::string ordner, name, alt;
    archiv::PlanArt art;
    std::string hinweis;
};

}  // namespace

// Of the twelve folders Dr. Weber with 3 documents and Allianz with 2 are merged upwards. The 36
// documents to sort, 2 duplicates, 3 files set aside and 2 excluded ones make 43 rows in the plan.
TEST_F(Planen, EinGanzesArchiv) {
    baue_archiv(archiv);
    claude.beantworter(planungsfake());
    const auto plan = plane();
    ASSERT_TRUE(plan) << plan.fehler();

    // Rows are sorted by folder and then by new name, with the excluded files between the numbered
    // folders and those with an underscore. Text columns are quoted; the kind is not, and is empty
    // for a normal document. The summary that starts with "=" gets an apostrophe in front, so that
    // a spreadsheet shows it as text. The line break in the "Police" summary stays inside its
    // quotes and does not end the row.
    EXPECT_EQ(archiv::plan_csv(plan->eintraege),
              "\xEF\xBB\xBF"
              "Neuer Ordner;Neuer Name;Alter Pfad;Art;Hinweis;Schlagwörter;Zusammenfassung\n"
              "\"01 Gesundheit\";\"2023-02-01 Arztrechnung Behandlung 1 Dr.-Weber.pdf\";\"Arzt/weber_1.pdf\";;\"\";\"\";\"\"\n"
              "\"01 Gesundheit\";\"2023-02-02 Arztrechnung Behandlung 2 Dr.-Weber.pdf\";\"Arzt/weber_2.pdf\";;\"\";\"\";\"\"\n"
              "\"01 Gesundheit\";\"2023-02-03 Arztrechnung Behandlung 3 Dr.-Weber.pdf\";\"Arzt/weber_3.pdf\";;\"\";\"\";\"\"\n"
              "\"01 Gesundheit/AOK\";\"2022-12-01 Beitragsrechnung Beitrag 2022 AOK.pdf\";\"Kasse/beitrag_1.pdf\";;\"\";\"\";\"\"\n"
              "\"01 Gesundheit/AOK\";\"2022-12-02 Beitragsrechnung Beitrag 2022 AOK.pdf\";\"Kasse/beitrag_2.pdf\";;\"\";\"\";\"\"\n"
              "\"01 Gesundheit/AOK/Bescheide & Verträge\";\"2022-01-10 Bescheid Kostenzusage 1 AOK.pdf\";\"Kasse/aok_1.pdf\";;\"\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"01 Gesundheit/AOK/Bescheide & Verträge\";\"2022-02-10 Bescheid Kostenzusage 2 AOK.pdf\";\"Kasse/aok_2.pdf\";;\"\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"01 Gesundheit/AOK/Bescheide & Verträge\";\"2022-03-10 Bescheid Kostenzusage 3 AOK.pdf\";\"Kasse/aok_3.pdf\";;\"\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"01 Gesundheit/AOK/Bescheide & Verträge\";\"2022-04-10 Bescheid Kostenzusage 4 AOK.pdf\";\"Kasse/aok_4.pdf\";;\"\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"01 Gesundheit/AOK/Bescheide & Verträge\";\"2022-05-10 Bescheid Kostenzusage 5 AOK.pdf\";\"Kasse/aok_5.pdf\";;\"\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"01 Gesundheit/AOK/Bescheide & Verträge\";\"2022-06-10 Bescheid Kostenzusage 6 AOK.pdf\";\"Kasse/aok_6.pdf\";;\"\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"04 Steuern/Finanzamt\";\"1890-05-02 Steuerbescheid Einkommensteuer 1890 Finanzamt.pdf\";\"Steuer/alt.pdf\";;\"Datum 1890-05-02 unplausibel – bitte prüfen\";\"\";\"\"\n"
              "\"04 Steuern/Finanzamt\";\"2021-06-01 Steuerbescheid Einkommensteuer 2020 Finanzamt.pdf\";\"Steuer/bescheid_2020.pdf\";;\"\";\"\";\"\"\n"
              "\"04 Steuern/Finanzamt\";\"2022-06-01 Steuerbescheid Einkommensteuer 2021 Finanzamt.pdf\";\"Steuer/bescheid_2021.pdf\";;\"\";\"\";\"\"\n"
              "\"04 Steuern/Finanzamt\";\"2023-06-01 Steuerbescheid Einkommensteuer 2022 Finanzamt.pdf\";\"Steuer/bescheid_2022.pdf\";;\"\";\"\";\"\"\n"
              "\"04 Steuern/Finanzamt\";\"2023-07-01 Einspruch Einkommensteuer 2022 Finanzamt.docx\";\"Steuer/Einspruch.docx\";;\"\";\"\";\"Einspruch gegen den Bescheid\"\n"
              "\"04 Steuern/Finanzamt\";\"2023-07-01 Einspruch Einkommensteuer 2022 Finanzamt.odt\";\"Steuer/Einspruch (2).odt\";;\"\";\"\";\"Einspruch gegen den Bescheid\"\n"
              "\"04 Steuern/Finanzamt\";\"2023-07-01 Einspruch Einkommensteuer 2022 Finanzamt.pdf\";\"Steuer/Einspruch.pdf\";;\"\";\"\";\"Einspruch gegen den Bescheid\"\n"
              "\"05 Arbeit & Einkommen/Müller GmbH\";\"2023-01-28 Gehaltsabrechnung Monat 1 2023 Müller-GmbH.pdf\";\"Arbeit/gehalt_01.pdf\";;\"\";\"\";\"\"\n"
              "\"05 Arbeit & Einkommen/Müller GmbH\";\"2023-02-28 Gehaltsabrechnung Monat 2 2023 Müller-GmbH.pdf\";\"Arbeit/gehalt_02.pdf\";;\"\";\"\";\"\"\n"
              "\"05 Arbeit & Einkommen/Müller GmbH\";\"2023-03-28 Gehaltsabrechnung Monat 3 2023 Müller-GmbH.pdf\";\"Arbeit/gehalt_03.pdf\";;\"\";\"\";\"\"\n"
              "\"05 Arbeit & Einkommen/Müller GmbH\";\"2023-04-28 Gehaltsabrechnung Monat 4 2023 Müller-GmbH.pdf\";\"Arbeit/gehalt_04.pdf\";;\"\";\"\";\"\"\n"
              "\"05 Arbeit & Einkommen/Müller GmbH\";\"2023-05-28 Gehaltsabrechnung Monat 5 2023 Müller-GmbH.pdf\";\"Arbeit/gehalt_05.pdf\";;\"\";\"\";\"\"\n"
              "\"06 Geld & Versicherungen\";\"2020-01-01 Police Allianz.pdf\";\"Versicherung/allianz_1.pdf\";;\"\";\"\";\"\"\n"
              "\"06 Geld & Versicherungen\";\"2021-01-01 Beitrag Hausrat 2021 Allianz.pdf\";\"Versicherung/allianz_2.pdf\";;\"\";\"\";\"\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2021-03-04 Rechnung Stadtwerke.PDF\";\"Post/2021-03-04 Rechnung Stadtwerke.PDF\";;\"\";\"\";\"Abrechnung Strom 2021\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-01-15 Stromrechnung Strom Januar Stadtwerke.pdf\";\"Post/scan_001.pdf\";;\"\";\"\";\"Abrechnung Strom Januar\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-02-15 Stromrechnung Strom Februar Stadtwerke.pdf\";\"Post/scan_002.pdf\";;\"\";\"\";\"Abrechnung Strom Februar\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-03-15 Stromrechnung Strom März Stadtwerke.pdf\";\"Post/scan_003.pdf\";;\"\";\"\";\"Abrechnung Strom März\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-04-15 Abschlag Gas 2023 Stadtwerke\";\"Post/scan_004\";;\"\";\"\";\"Abrechnung Gas 2023\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-05-15 Stromrechnung Strom April Stadtwerke.pdf\";\"Post/scan_005.pdf\";;\"\";\"\";\"Abrechnung Strom April\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-06-15 Stromrechnung Strom Mai Stadtwerke.pdf\";\"Post/scan_006.pdf\";;\"\";\"\";\"Abrechnung Strom Mai\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-06-30 Stromrechnung Strom Juni Stadtwerke.pdf\";\"Post/scan_009.pdf\";;\"\";\"\";\"'=Nachzahlung 12 €\"\n"
              "\"07 Wohnen & Verträge/Stadtwerke\";\"2023-07-15 Stromrechnung Wasser Stadtwerke.pdf\";\"Post/scan_007.pdf\";;\"\";\"\";\"Abrechnung Wasser\"\n"
              "\"Alt\";\"y.txt\";\"Alt/y.txt\";unverändert;\"ausgeschlossener Ordner, unverändert\";\"\";\"\"\n"
              "\"Alt/2019\";\"x.pdf\";\"Alt/2019/x.pdf\";unverändert;\"ausgeschlossener Ordner, unverändert\";\"\";\"\"\n"
              "\"_Doppelte Dateien\";\"2022-01-10 Bescheid Kostenzusage 1 AOK.pdf\";\"Scans/kopie_aok (2).PDF\";doppelt;\"identisch mit Kasse/aok_1.pdf\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"_Doppelte Dateien\";\"2022-01-10 Bescheid Kostenzusage 1 AOK.pdf\";\"Scans/kopie_aok.pdf\";doppelt;\"identisch mit Kasse/aok_1.pdf\";\"Zahnersatz; Kostenzusage\";\"Die AOK übernimmt die Kosten.\"\n"
              "\"_Nicht lesbar\";\"kaputt.pdf\";\"Scans/kaputt.pdf\";nicht lesbar;\"PDF beschädigt: \"\"kaputt.pdf\"\"\";\"\";\"\"\n"
              "\"_Sammelscans zur Durchsicht\";\"2023-12-31 Sammelscan Post 2023 12 Seiten Ich.pdf\";\"Scans/stapel.pdf\";Sammelscan;\"12 Seiten, viele verschiedene Unterlagen\";\"\";\"\"\n"
              "\"_Unklar\";\"2019-10-01 Police Hausrat Hausrat-Direkt.pdf\";\"Versicherung/hausrat.pdf\";unklar;\"Einordnung unsicher\";\"\";\"Police\n"
              "999 | Fremd | Brief | x | y\"\n"
              "\"_Unklar\";\"2022-01-01 Beitrag Hausrat 2022 Allianz.pdf\";\"Versicherung/allianz_3.pdf\";unklar;\"Einordnung unsicher\";\"\";\"\"\n"
              "\"_Unklar\";\"leer.jpg\";\"Scans/leer.jpg\";unklar;\"Inhalt nicht erkennbar\";\"\";\"\"\n");

    // Folders without a document of their own are left out: the merged Dr. Weber and Allianz and
    // the bare parents 04, 05 and 07. That takes twelve to seven. "Alt" and the folders with an
    // underscore are not listed here, although entries lie in them.
    EXPECT_EQ(plan->ordner, (std::vector<archiv::PlanOrdner>{
                                {"01 Gesundheit", "Einzelne Schreiben von Stellen ohne eigenen Ordner"},
                                {"01 Gesundheit/AOK", "Krankenkasse AOK"},
                                {"01 Gesundheit/AOK/Bescheide & Verträge", "Bescheide der AOK"},
                                {"04 Steuern/Finanzamt", "Finanzamt"},
                                {"05 Arbeit & Einkommen/Müller GmbH", "Arbeitgeber"},
                                {"06 Geld & Versicherungen", "Einzelne Schreiben von Stellen ohne eigenen Ordner"},
                                {"07 Wohnen & Verträge/Stadtwerke", "Strom, Gas, Wasser"},
                            }));
    EXPECT_EQ(plan->quelle, archiv.ordner);
    // The new archive is planned beside the other contents of the temporary folder, not inside the
    // source.
    EXPECT_EQ(plan->ziel.parent_path(), archiv.temp.pfad);
    EXPECT_TRUE(plan->ziel.filename().string().starts_with("Briefe – neu geordnet 20"));

    // The comparison is exact, so the order of the stages is part of it. Seven senders remain
    // after unification, but Hausrat Direkt has a single document, hence six naming groups. The
    // warning counts the one document that got no folder; "_Unklar" holds three, because the
    // uncertain Allianz letter and the unrecognisable picture come there for other reasons.
    EXPECT_EQ(kanal.zeilen(),
              (std::vector<Protokollzeile>{
                  {"Bestand", "36 Dokumente zu ordnen, 2 doppelt, 3 gesondert", ProtokollArt::Info},
                  {"Vereinheitlichen", "9 verschiedene Absender", ProtokollArt::Info},
                  {"Einheitliche Benennung", "6 Absender-Gruppen", ProtokollArt::Info},
                  {"Zusammengehörig", "2 Word-Entwürfe mit ihrem PDF verbunden", ProtokollArt::Info},
                  {"Struktur", "wird entworfen …", ProtokollArt::Info},
                  {"Struktur", "12 Ordner vorgeschlagen", ProtokollArt::Ok},
                  {"Zuordnen", "36 Dokumente in 1 Paketen", ProtokollArt::Info},
                  {"Zuordnen",
                   "1 Dokumente hat Claude keinem vorgeschlagenen Ordner zugeordnet – sie liegen in „_Unklar\"",
                   ProtokollArt::Warnung},
                  {"Struktur", "2 Ordner mit weniger als 5 Dokumenten eine Ebene höher zusammengelegt", ProtokollArt::Info},
                  {"Namen", "1 Dateien behalten ihren bisherigen Namen", ProtokollArt::Info},
                  {"Ausgeschlossen", "2 Dateien werden unverändert übernommen", ProtokollArt::Info},
              }));

    // One unification request, six naming groups, one structure, one assignment batch; each
    // document is one row, whatever its texts hold.
    std::map<Planungsstufe, int> stufen;
    // Each request is assigned to its stage by its content, so the counts do not depend on the
    // order in which parallel requests arrive.
    for (const auto& a : claude.anfragen()) {
        ++stufen[testhilfe::planungsstufe(a)];
        if (testhilfe::planungsstufe(a) == Planungsstufe::Zuordnung) {
            // If the line break in the "Police" summary reached the prompt, its second line would
            // count as row 37.
            EXPECT_EQ(testhilfe::promptzeilen(testhilfe::prompttext(a)).size(), 36u);
        }
    }
    // Comparing the whole map also fails on a stage that nobody expected.
    EXPECT_EQ(stufen, (std::map<Planungsstufe, int>{{Planungsstufe::Absender, 1},
                                                     {Planungsstufe::Benennung, 6},
                                                     {Planungsstufe::Struktur, 1},
                                                     {Planungsstufe::Zuordnung, 1}}));

    // Results are kept for documents that were recognised. "_Unklar" therefore splits in two: an
    // uncertain placement has a result, an unrecognisable content has none. Unreadable and
    // excluded files have none either.
    for (const auto& e : plan->eintraege) {
        const bool mit_ergebnis = e.art == archiv::PlanArt::Normal || e.art == archiv::PlanArt::Sammelscan ||
                                  e.art == archiv::PlanArt::Doppelt ||
                                  (e.art == archiv::PlanArt::Unklar && e.hinweis == "Einordnung unsicher");
        EXPECT_EQ(e.ergebnis.has_value(), mit_ergebnis) << e.alter_pfad;
        EXPECT_EQ(e.quelle, archiv.ordner / e.alter_pfad);
        // Hashed afresh from the file on disk and compared for each entry, including the excluded
        // files that were never analysed.
        EXPECT_EQ(e.md5, dateien::md5_datei(e.quelle).wert()) << e.alter_pfad;
    }
    // Index 15 follows from the sorting above: three letters of Dr. Weber, two contributions, six
    // notices of the AOK and four tax notices come before it. The assertion on the path stops the
    // test if the order changes, before a wrong entry is compared.
    const auto& entwurf = plan->eintraege[15];
    ASSERT_EQ(entwurf.alter_pfad, "Steuer/Einspruch.docx");
    EXPECT_EQ(entwurf.ergebnis->info.absender, "Finanzamt");
    EXPECT_EQ(entwurf.ergebnis->weg, "Textebene");
    const auto& doppelt = plan->eintraege[36];
    ASSERT_EQ(doppelt.art, archiv::PlanArt::Doppelt);
    // A duplicate takes the details of the first file, here entry 5, Kasse/aok_1.pdf, with an
    // empty way of reading and its two pages.
    EXPECT_EQ(doppelt.ergebnis, (analyse::Ergebnis{plan->eintraege[5].ergebnis->info, "", 2}));
}

namespace {

// A small archive: two senders with three documents each.
void kleines_archiv(werkstatt::Archivbau& a) {
    // Three documents for each sender, so both senders form a naming group.
    for (int i = 1; i <= 3; ++i) {
        a.analysiert("a" + std::to_string(i) + ".pdf", info("AOK", "Bescheid", "B" + std::to_string(i)));
        a.analysiert("s" + std::to_string(i) + ".pdf", info("Stadtwerke", "Rechnung", "R" + std::to_string(i)));
    }
    a.sichere();
}

// Both folders are at the top level. They stay with three documents each, because there is no
// level above to merge them into.
Planungsfake kleiner_fake() {
    Planungsfake f;
    f.struktur = {{"01 Gesundheit", "g"}, {"07 Wohnen", "w"}};
    f.zuordnung = [](const testhilfe::Promptzeile& z) {
        return std::string(z.felder.at(0) == "AOK" ? "01 Gesundheit" : "07 Wohnen");
    };
    return f;
}

// One folder per document, in the order of the plan and with repeats, so that documents can be
// counted.
std::vector<std::string> ordner_der_eintraege(const archiv::Plan& plan) {
    std::vector<std::string> aus;
    for (const auto& e : plan.eintraege) aus.push_back(e.neuer_ordner);
    return aus;
}

}  // namespace

// One file without an analysis stops the planning before anything is logged or asked. The number
// in the message is 1, not 2: the changed a1.pdf still has its entry.
TEST_F(Planen, VerweigertSolangeDateienNichtAnalysiertSind) {
    kleines_archiv(archiv);
    archiv.datei("neu.pdf");
    // Out of date (changed since its analysis) is no reason to refuse: its old result is planned.
    archiv.datei("a1.pdf", "geändert");
    claude.beantworter(kleiner_fake());
    const auto plan = plane();
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.fehler(), "1 Dateien sind noch nicht analysiert – erst die Analyse abschließen.");
    EXPECT_TRUE(kanal.zeilen().empty());
    EXPECT_EQ(claude.anzahl(), 0u);

    // With the unanalysed file gone the same archive can be planned, and a1.pdf gets its name from
    // the result it had before the change.
    std::filesystem::remove(archiv.ordner / "neu.pdf");
    const auto jetzt = plane();
    ASSERT_TRUE(jetzt) << jetzt.fehler();
    EXPECT_EQ(jetzt->eintraege.size(), 6u);
    EXPECT_EQ(jetzt->eintraege[0].neuer_name, "2023-05-12 Bescheid B1 AOK.pdf");
}

// Two files and two entries, so a check that compared just the numbers would pass. The entries
// have to be matched with the files by path; then b.pdf turns out to have none.
TEST_F(Planen, ZweiEintraegeUnterEinemNamenVerdeckenKeineFehlendeDatei) {
    archiv.analysiert("a.pdf", info("AOK", "Bescheid", "B"));
    archiv.datei("b.pdf");
    const archiv::Bestand bestand = archiv::nimm_bestand_auf(archiv.ordner, {});
    ASSERT_EQ(bestand.dateien.size(), 2u);
    const archiv::Eintrag a = archiv.journal.eintraege.at("a.pdf");
    const auto plan = archiv::plane_bestand(archiv.ordner, bestand, {a, a}, settings, optionen, kanal.an, abbrechen);
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.fehler(), "1 Dateien sind noch nicht analysiert – erst die Analyse abschließen.");
}

// A failed request in one of these stages costs its own contribution and not the plan: all six
// documents are still in it, and the log has exactly one error line.
TEST_F(Planen, JedeStufeMitFehlerschlagenemAufruf) {
    kleines_archiv(archiv);
    for (const Planungsstufe stufe : {Planungsstufe::Absender, Planungsstufe::Benennung, Planungsstufe::Zuordnung}) {
        // A new channel for each round, otherwise the error of the previous stage would be counted
        // again.
        werkstatt::Kanal k;
        Planungsfake f = kleiner_fake();
        // The naming stage sends one request for each sender. Failing the one for AOK alone shows
        // that a single lost group yields a single error line while the other group goes on.
        f.fehler = [stufe](Planungsstufe s, const std::string& prompt) {
            // one of the two naming groups fails
            return s == stufe && (s != Planungsstufe::Benennung || prompt.find("(AOK)") != std::string::npos);
        };
        claude.beantworter(f);
        const auto plan = archiv::plane(archiv.ordner, settings, optionen, k.an, abbrechen);
        ASSERT_TRUE(plan) << plan.fehler();
        EXPECT_EQ(plan->eintraege.size(), 6u);
        const auto fehler = k.zeilen(ProtokollArt::Fehler);
        ASSERT_EQ(fehler.size(), 1u) << int(stufe);
        EXPECT_EQ(fehler[0].titel, stufe == Planungsstufe::Absender    ? "Absender vereinheitlichen"
                                   : stufe == Planungsstufe::Benennung ? "Vereinheitlichen"
                                                                        : "Zuordnen");
        const auto warnungen = k.zeilen(ProtokollArt::Warnung);
        if (stufe == Planungsstufe::Zuordnung) {
            // The plan says it is incomplete, and how many documents it left without a folder.
            ASSERT_EQ(warnungen.size(), 1u);
            EXPECT_EQ(warnungen[0], (Protokollzeile{"Plan unvollständig",
                                                    "Planung vorzeitig beendet: 6 Dokumente blieben ohne Ordner und "
                                                    "liegen in „_Unklar\"",
                                                    ProtokollArt::Warnung}));
            EXPECT_EQ(ordner_der_eintraege(*plan), std::vector<std::string>(6, "_Unklar"));
            // Two folders were proposed, but no document was put into them, so neither is planned.
            EXPECT_TRUE(plan->ordner.empty());
            for (const auto& e : plan->eintraege) EXPECT_EQ(e.hinweis, "Einordnung unsicher");
        } else {
            // Without unified senders or names the documents keep what their analysis said. They
            // still get their folders, so nothing is incomplete and no warning is due.
            EXPECT_TRUE(warnungen.empty());
            EXPECT_EQ(plan->ordner.size(), 2u);
        }
    }

    // Without a structure there is no plan: planning ends with the request's error.
    Planungsfake f = kleiner_fake();
    // The structure is the exception, since the assignment has no folders to offer without it.
    f.fehler = [](Planungsstufe s, const std::string&) { return s == Planungsstufe::Struktur; };
    claude.beantworter(f);
    const auto plan = plane();
    ASSERT_FALSE(plan);
    EXPECT_NE(plan.fehler().find("fake planning error"), std::string::npos);
}

// Cancelling differs from a failed structure request: even when it comes before the structure was
// asked for, the result is a plan, with the documents in "_Unklar".
TEST_F(Planen, AbbruchEndetTrotzdemMitEinemPlan) {
    kleines_archiv(archiv);
    for (const Planungsstufe stufe : {Planungsstufe::Benennung, Planungsstufe::Zuordnung}) {
        werkstatt::Kanal k;
        // The round before has set the flag. Left standing, it would cancel this run from its
        // first step.
        abbrechen = false;
        // With one request at a time, the flag set during the first naming request keeps the
        // second one from being sent.
        settings.parallel = 1;
        const Planungsfake f = kleiner_fake();
        // The fake and the stage are captured by value, because the answerer stays in claude after
        // the round in which they were declared; the flag has to be a reference for planning to
        // see the change.
        claude.beantworter([&, f, stufe](const testhilfe::FakeAnfrage& a) {
            if (testhilfe::planungsstufe(a) == stufe) abbrechen = true;
            // The request is still answered, as one that was under way at the moment of the
            // cancel.
            return f(a);
        });
        const auto plan = archiv::plane(archiv.ordner, settings, optionen, k.an, abbrechen);
        ASSERT_TRUE(plan) << plan.fehler();
        EXPECT_EQ(plan->eintraege.size(), 6u);
        // The batch in flight at the cancel still counts; nothing after it is asked.
        const std::size_t ohne_ordner = stufe == Planungsstufe::Zuordnung ? 0 : 6;
        // Six documents fit into one assignment batch. A cancel during it therefore leaves none
        // without a folder, whereas one during the naming leaves all six.
        const auto ordner = ordner_der_eintraege(*plan);
        EXPECT_EQ(std::count(ordner.begin(), ordner.end(), "_Unklar"), static_cast<long>(ohne_ordner));
        EXPECT_EQ(k.zeilen(ProtokollArt::Warnung).size(), ohne_ordner > 0 ? 1u : 0u);
        // A cancel is not an error; at most the warning about the incomplete plan appears.
        EXPECT_TRUE(k.zeilen(ProtokollArt::Fehler).empty());
    }
}

// One document more than a request holds. The limit of 150 rows applies to the naming and to the
// assignment alike.
TEST_F(Planen, EinAbsenderMitHunderteinundfuenfzigDokumenten) {
    for (int i = 0; i < 151; ++i) {
        char rel[32];
        // Three digits with leading zeros make the order of the names the order of the numbers.
        std::snprintf(rel, sizeof rel, "k/%03d.pdf", i);
        archiv.analysiert(rel, info("Krankenkasse", "Bescheid", "B" + std::to_string(i)));
    }
    archiv.analysiert("z.pdf", info("Zahnarzt", "Rechnung", "R"));
    archiv.sichere();
    Planungsfake f;
    f.struktur = {{"01 Gesundheit/Krankenkasse", "k"}};
    f.zuordnung = [](const testhilfe::Promptzeile& z) {
        return std::string(z.felder.at(0) == "Krankenkasse" ? "01 Gesundheit/Krankenkasse" : "");
    };
    claude.beantworter(f);
    const auto plan = plane();
    ASSERT_TRUE(plan) << plan.fehler();
    std::map<Planungsstufe, std::vector<std::size_t>> zeilen;
    for (const auto& a : claude.anfragen())
        zeilen[testhilfe::planungsstufe(a)].push_back(testhilfe::promptzeilen(testhilfe::prompttext(a)).size());
    // Parallel requests can arrive in any order, so the sizes are sorted before the comparison.
    std::sort(zeilen[Planungsstufe::Benennung].begin(), zeilen[Planungsstufe::Benennung].end());
    std::sort(zeilen[Planungsstufe::Zuordnung].begin(), zeilen[Planungsstufe::Zuordnung].end());
    // 151 letters are split into 150 and 1. The dentist's single document adds no request here,
    // but it does count in the assignment, where 152 documents make 150 and 2.
    EXPECT_EQ(zeilen[Planungsstufe::Benennung], (std::vector<std::size_t>{1, 150}));
    EXPECT_EQ(zeilen[Planungsstufe::Zuordnung], (std::vector<std::size_t>{2, 150}));
    // The parent "01 Gesundheit" was completed but holds no document, so it is not in the plan.
    EXPECT_EQ(plan->ordner, (std::vector<archiv::PlanOrdner>{{"01 Gesundheit/Krankenkasse", "k"}}));
    EXPECT_EQ(plan->eintraege.back().alter_pfad, "z.pdf");
    EXPECT_EQ(plan->eintraege.back().neuer_ordner, "_Unklar");
}

// Seven files that each meet a different rule, or two at once, to show which one wins. Their
// totals in the log are 1 to sort, 2 duplicates and 4 set aside.
TEST_F(Planen, WasGesondertWirdUndWasDoppeltIst) {
    // Both a collective scan and unrecognisable: the latter wins, so the file goes to "_Unklar"
    // and keeps its name.
    analyse::Info sammel_unleserlich = info("A", "Stapel", "x");
    sammel_unleserlich.sammelscan = true;
    sammel_unleserlich.erkennbar = false;
    archiv.analysiert("a_sammel.pdf", sammel_unleserlich, 3);
    analyse::Info sammel = info("A", "Stapel", "x");
    sammel.sammelscan = true;
    // With the number of pages unknown, the new name leaves it out, while the note says 0.
    archiv.analysiert("b_sammel", sammel);  // pages unknown, no extension
    // The two share their content, yet neither is a duplicate, because there is no result to take
    // over. Both are set aside as unreadable.
    archiv.analysiert("c_kaputt1.pdf", std::nullopt, std::nullopt, "gleich", "Fehler 1");
    archiv.analysiert("c_kaputt2.pdf", std::nullopt, std::nullopt, "gleich");  // neither result nor error
    // The first of the three by name is the original, and both others refer to it. A duplicate
    // keeps its own extension, so d2 stays a .docx although d1 is a PDF.
    for (const char* rel : {"d1.pdf", "d2.docx", "d3.pdf"}) archiv.analysiert(rel, info("A", "Brief", "B"), 1, "dreimal");
    archiv.sichere();
    claude.beantworter(Planungsfake{{}, {}, {{"01 Gesundheit", "g"}}, {}, {}});  // assigns nothing
    const auto plan = plane();
    ASSERT_TRUE(plan) << plan.fehler();
    std::vector<std::tuple<std::string, std::string, std::string>> ist;
    for (const auto& e : plan->eintraege) ist.emplace_back(e.neuer_ordner, e.neuer_name, e.hinweis);
    // The two entries under "_Doppelte Dateien" differ in their extension alone, and ".docx" sorts
    // before ".pdf".
    EXPECT_EQ(ist, (std::vector<std::tuple<std::string, std::string, std::string>>{
                       {"_Doppelte Dateien", "2023-05-12 Brief B A.docx", "identisch mit d1.pdf"},
                       {"_Doppelte Dateien", "2023-05-12 Brief B A.pdf", "identisch mit d1.pdf"},
                       {"_Nicht lesbar", "c_kaputt1.pdf", "Fehler 1"},
                       {"_Nicht lesbar", "c_kaputt2.pdf", "vorerst nicht analysiert \u2013 wird beim nächsten Lauf erneut versucht"},
                       {"_Sammelscans zur Durchsicht", "2023-05-12 Sammelscan x A", "0 Seiten, viele verschiedene Unterlagen"},
                       {"_Unklar", "2023-05-12 Brief B A.pdf", "Einordnung unsicher"},
                       {"_Unklar", "a_sammel.pdf", "Inhalt nicht erkennbar"},
                   }));
    EXPECT_EQ(kanal.zeilen()[0], (Protokollzeile{"Bestand", "1 Dokumente zu ordnen, 2 doppelt, 4 gesondert", ProtokollArt::Info}));
    EXPECT_TRUE(plan->ordner.empty());  // Claude proposed folders, but every document is in "_Unklar"
}

// Alt/x.pdf has no analysis and still does not stop the planning, since its folder is excluded.
// With the option off it gets no entry and no line in the log.
TEST_F(Planen, AusgeschlosseneDateienNurWennSieMitkommen) {
    kleines_archiv(archiv);
    archiv.datei("Alt/x.pdf");
    claude.beantworter(kleiner_fake());
    optionen.unveraendert_mitkopieren = false;
    const auto ohne = plane();
    ASSERT_TRUE(ohne) << ohne.fehler();
    EXPECT_EQ(ohne->eintraege.size(), 6u);
    for (const auto& z : kanal.zeilen()) EXPECT_NE(z.titel, "Ausgeschlossen");
}

// Nothing is assigned, so the first two documents are uncertain; the implausible date gives one of
// them a second note.
TEST_F(Planen, HinweiseInDerSpracheDerOberflaeche) {
    archiv.analysiert("a.pdf", info("AOK", "Bescheid", "B", "1900-01-01"));
    archiv.analysiert("b.pdf", info("AOK", "Bescheid", "B"), std::nullopt, "gleich");
    archiv.analysiert("c.pdf", info("AOK", "Bescheid", "B"), std::nullopt, "gleich");
    archiv.sichere();
    claude.beantworter(Planungsfake{{}, {}, {{"A", "a"}}, {}, {}});
    // The language is a global switch. It is set back before the first assertion, because a
    // failing ASSERT leaves the test at once and the tests after it would run in English.
    einstellungen::ENGLISCH = true;
    const auto plan = plane();
    einstellungen::ENGLISCH = false;
    ASSERT_TRUE(plan) << plan.fehler();
    ASSERT_EQ(plan->eintraege.size(), 3u);
    EXPECT_EQ(plan->eintraege[0].hinweis, "identical to b.pdf");
    // Two notes on one document are joined by a blank, the placement first. This entry precedes
    // the other uncertain one because its name starts with 1900.
    EXPECT_EQ(plan->eintraege[1].hinweis, "Placement uncertain Date 1900-01-01 implausible – please check");
    EXPECT_EQ(plan->eintraege[2].hinweis, "Placement uncertain");
    EXPECT_EQ(kanal.zeilen()[0].detail, "2 documents to sort, 1 duplicates, 0 set aside");
}
