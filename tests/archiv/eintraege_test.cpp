// Names, notes, order and the proposed target of a plan's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archiv/eintraege.h"
#include "hilfe/temp.h"
#include "werkstatt.h"

namespace {

using werkstatt::info;
namespace fs = std::filesystem;

}  // namespace

// The year is read from the first four characters, and the warning appears when it is a number
// below 1950 or above the given maximum. Both limits themselves are accepted.
TEST(Eintraege, DatumswarnungNurAusserhalbDerPlausiblenJahre) {
    const int hoechstes = 2027;  // next year, for this table
    struct Fall {
        std::string datum;
        bool warnt;
    };
    // "-500" and "+202" parse as numbers with a sign and lie below 1950, so they warn. "XXXX",
    // "Mai ", "20a3" and "ä023" are not numbers, and "202" is too short; without a year there is
    // nothing to judge.
    for (const Fall& f : {Fall{"1949-12-31", true}, Fall{"1950-01-01", false}, Fall{"2027-01-01", false},
                          Fall{"2028-01-01", true}, Fall{"XXXX-XX-XX", false}, Fall{"Mai 2023", false}, Fall{"202", false},
                          Fall{"", false}, Fall{"-500-01-01", true}, Fall{"+202-01-01", true}, Fall{"20a3-01-01", false},
                          Fall{"ä023", false}}) {
        const std::string hinweis = archiv::mit_datumswarnung("", f.datum, hoechstes);
        EXPECT_EQ(hinweis, f.warnt ? "Datum " + f.datum + " unplausibel – bitte prüfen" : "") << f.datum;
    }
    // An earlier hint is kept and the warning added after one blank.
    EXPECT_EQ(archiv::mit_datumswarnung("Einordnung unsicher", "1890-05-02", 2027),
              "Einordnung unsicher Datum 1890-05-02 unplausibel – bitte prüfen");
    EXPECT_GE(archiv::hoechstes_jahr(), 2025);
}

// Folder first, then name, compared by bytes: "S" (0x53), "_" (0x5F), "s" (0x73). The folder for
// duplicates therefore lands between the two spellings of Steuer.
TEST(Eintraege, ReihenfolgeNachBytes) {
    std::vector<archiv::PlanEintrag> e(5);
    e[0].neuer_ordner = "steuer";
    e[1].neuer_ordner = "_Doppelte Dateien";
    e[2].neuer_ordner = "Steuer";
    e[2].neuer_name = "b";
    e[3].neuer_ordner = "Steuer";
    e[3].neuer_name = "a";
    e[4].neuer_ordner = "Steuer/2023";
    std::stable_sort(e.begin(), e.end(), archiv::plan_reihenfolge);
    std::vector<std::string> ist;
    for (const auto& x : e) ist.push_back(x.neuer_ordner + "|" + x.neuer_name);
    EXPECT_EQ(ist, (std::vector<std::string>{"Steuer|a", "Steuer|b", "Steuer/2023|", "_Doppelte Dateien|", "steuer|"}));
    // stable_sort needs a strict order, in which an element never comes before itself.
    EXPECT_FALSE(archiv::plan_reihenfolge(e[0], e[0]));
}

// The proposal is a sibling of the archive, so the copy doesn't end up inside its own source. The
// counter begins at (2) and rises until the name is free.
TEST(Eintraege, VorschlagNebenDemArchivMitZaehler) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Briefe");
    EXPECT_EQ(archiv::vorschlag_ziel(t / "Briefe", "2026-12-26"), t / "Briefe – neu geordnet 2026-12-26");
    fs::create_directories(t / "Briefe – neu geordnet 2026-12-26");
    EXPECT_EQ(archiv::vorschlag_ziel(t / "Briefe", "2026-12-26"), t / "Briefe – neu geordnet 2026-12-26 (2)");
    testhilfe::schreibe_datei(t / "Briefe – neu geordnet 2026-12-26 (2)", "eine Datei zählt auch");
    // A check that follows links would take this name for free, as the link's target doesn't
    // exist.
    fs::create_symlink(t / "nirgends", t / "Briefe – neu geordnet 2026-12-26 (3)");  // and a dangling link
    // With a slash at the end the path's last component is empty; the name must still come out as
    // "Briefe".
    EXPECT_EQ(archiv::vorschlag_ziel(fs::path((t / "Briefe").string() + "/"), "2026-12-26"),
              t / "Briefe – neu geordnet 2026-12-26 (4)");
    EXPECT_EQ(archiv::vorschlag_ziel("/", "2026-12-26"), fs::path("/ – neu geordnet 2026-12-26"));
}

// A name is kept when it starts with a date or "XXXX-XX-XX" followed by a blank.
// "2021-03-04_Rechnung.pdf" has an underscore there and gets a new name.
TEST(Eintraege, NamenBehaltenNurMitDatumNachSchema) {
    archiv::Planstand stand;
    const std::vector<std::string> rels = {"2021-03-04 Rechnung Stadtwerke.PDF", "XXXX-XX-XX Brief.pdf",
                                           "2021-03-04_Rechnung.pdf", "ohne_endung"};
    // Folders and documents are parallel lists, so each document needs a folder at the same index.
    for (std::size_t i = 0; i < rels.size(); ++i) {
        stand.dokumente.push_back(werkstatt::dokument(i, rels[i], info("Stadtwerke", "Rechnung", "Strom")));
        stand.ordner_je_dokument.push_back("07 Wohnen");
    }
    for (const bool behalten : {true, false}) {
        werkstatt::Kanal kanal;
        const auto plan = archiv::schliesse_plan_ab("/archiv", archiv::ArchivOptionen{{}, true, behalten, true},
                                                    archiv::Bestand{}, stand, kanal.an);
        std::vector<std::string> namen;
        for (const auto& e : plan.eintraege) namen.push_back(e.neuer_name);
        // The date comes from the analysis result, not from the old file name.
        const std::string neu = "2023-05-12 Rechnung Strom Stadtwerke";
        if (behalten) {
            // The entries come back sorted by name: 2021 before 2023 before "X". The file without
            // an extension gets none, and so stands before the same name with ".pdf".
            EXPECT_EQ(namen, (std::vector<std::string>{"2021-03-04 Rechnung Stadtwerke.PDF", neu, neu + ".pdf",
                                                       "XXXX-XX-XX Brief.pdf"}));
            ASSERT_EQ(kanal.zeilen().size(), 1u);
            EXPECT_EQ(kanal.zeilen()[0].detail, "2 Dateien behalten ihren bisherigen Namen");
        } else {
            // Three entries now share folder and name, and the plan leaves them so. The extension
            // ".PDF" is written in lower case.
            EXPECT_EQ(namen, (std::vector<std::string>{neu, neu + ".pdf", neu + ".pdf", neu + ".pdf"}));
            EXPECT_TRUE(kanal.zeilen().empty());
        }
    }
}

// Excluded files enter the plan although no document was analysed. Of the three only a.pdf exists
// on disk; a missing file still gets its entry, with an empty checksum. Sorting by folder puts
// "Alt" before "Alt/2019/Tief/Tiefer", which is why weg.pdf comes first.
TEST(Eintraege, AusgeschlosseneDateienBehaltenOrtUndName) {
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "Alt/2019/Tief/Tiefer/a.pdf", "a");
    archiv::Bestand bestand;
    bestand.ausgeschlossen = {{t / "Alt/2019/Tief/Tiefer/a.pdf", "Alt/2019/Tief/Tiefer/a.pdf", 1, 0},
                              {t / "Alt/weg.pdf", "Alt/weg.pdf", 1, 0},
                              {t / "Alt/roh\\name/b.pdf", "Alt/roh\\name/b.pdf", 1, 0}};
    werkstatt::Kanal kanal;
    const auto plan = archiv::schliesse_plan_ab(t.pfad, archiv::ArchivOptionen{{"Alt"}, true, false, true}, bestand, {},
                                                kanal.an);
    ASSERT_EQ(plan.eintraege.size(), 3u);
    EXPECT_EQ(plan.eintraege[0].neuer_ordner, "Alt");
    EXPECT_EQ(plan.eintraege[0].md5, "");  // cannot be read
    EXPECT_EQ(plan.eintraege[1].neuer_ordner, "Alt/2019/Tief/Tiefer");  // deeper than three levels stays
    EXPECT_EQ(plan.eintraege[1].neuer_name, "a.pdf");
    EXPECT_EQ(plan.eintraege[1].md5, "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(plan.eintraege[1].art, archiv::PlanArt::Unveraendert);
    EXPECT_FALSE(plan.eintraege[1].ergebnis);
    // A backslash is part of a Linux folder name: the folder stays one folder.
    EXPECT_EQ(plan.eintraege[2].neuer_ordner, "Alt/roh\\name");
    EXPECT_EQ(kanal.zeilen().size(), 1u);
}
