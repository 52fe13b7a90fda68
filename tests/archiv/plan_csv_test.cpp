// The text of the plan CSV, and the lock that keeps it out of the archive being reorganised.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archiv/plan_csv.h"
#include "hilfe/temp.h"

namespace {

namespace fs = std::filesystem;

// Sets just the fields that have a column in the CSV; the others keep their defaults, and the
// expected text does not depend on them.
archiv::PlanEintrag eintrag(std::string ordner, std::string name, std::string alt, archiv::PlanArt art,
                            std::string hinweis = "", std::vector<std::string> schlagwoerter = {},
                            std::string zusammenfassung = "") {
    archiv::PlanEintrag e;
    e.neuer_ordner = std::move(ordner);
    e.neuer_name = std::move(name);
    e.alter_pfad = std::move(alt);
    e.art = art;
    e.hinweis = std::move(hinweis);
    e.schlagwoerter = std::move(schlagwoerter);
    e.zusammenfassung = std::move(zusammenfassung);
    return e;
}

}  // namespace

TEST(PlanCsv, KopfUndZeilen) {
    const std::string kopf = "\xEF\xBB\xBFNeuer Ordner;Neuer Name;Alter Pfad;Art;Hinweis;Schlagwörter;Zusammenfassung\n";
    // Counted in bytes: three for the byte order mark and two for the "ö". The formula test cuts
    // the header off at this 80.
    EXPECT_EQ(kopf.size(), 80u);
    EXPECT_EQ(archiv::plan_csv({}), kopf);
    // The kind is the one column without quotes, and it is empty for Normal. Text fields are
    // quoted even when empty, quotes inside are doubled, keywords are joined with "; ", and a line
    // break stays inside its quotes.
    EXPECT_EQ(archiv::plan_csv({
                  eintrag("04 Steuern", "a.pdf", "x/a.pdf", archiv::PlanArt::Normal),
                  eintrag("04 Steuern", "b.pdf", "x/b.pdf", archiv::PlanArt::Normal, "", {"Steuer", "2023"},
                          "Zeile 1\nZeile 2; mit Semikolon"),
                  eintrag("_Nicht lesbar", "c.pdf", "c.pdf", archiv::PlanArt::NichtLesbar,
                          "Datei \"c.pdf\" ist beschädigt"),
                  eintrag("Alt", "d.txt", "Alt/d.txt", archiv::PlanArt::Unveraendert, "ausgeschlossener Ordner, unverändert"),
              }),
              kopf +
                  "\"04 Steuern\";\"a.pdf\";\"x/a.pdf\";;\"\";\"\";\"\"\n"
                  "\"04 Steuern\";\"b.pdf\";\"x/b.pdf\";;\"\";\"Steuer; 2023\";\"Zeile 1\nZeile 2; mit Semikolon\"\n"
                  "\"_Nicht lesbar\";\"c.pdf\";\"c.pdf\";nicht lesbar;\"Datei \"\"c.pdf\"\" ist beschädigt\";\"\";\"\"\n"
                  "\"Alt\";\"d.txt\";\"Alt/d.txt\";unverändert;\"ausgeschlossener Ordner, unverändert\";\"\";\"\"\n");
}

TEST(PlanCsv, FormelnWerdenNichtAusgefuehrt) {
    // Any text field a spreadsheet would take for a formula starts with a quote mark instead.
    const auto text = archiv::plan_csv({eintrag("=A1", "+b.pdf", "-x/@c.pdf", archiv::PlanArt::Doppelt, "@SUMME(A1)",
                                                {"=1+1", "gut"}, "-5 €")});
    // The first character of the finished field decides: the keywords are joined before the mark
    // is added, so they get one mark together, and the "@" inside "-x/@c.pdf" is left alone.
    EXPECT_EQ(text.substr(80), "\"'=A1\";\"'+b.pdf\";\"'-x/@c.pdf\";doppelt;\"'@SUMME(A1)\";\"'=1+1; gut\";\"'-5 €\"\n");
}

TEST(Sicherheitssperre, NurAusserhalbDesArchivs) {
    testhilfe::TempOrdner t;
    const fs::path archiv = t / "Briefe";
    fs::create_directories(archiv / "Steuer");
    fs::create_directories(t / "Briefe – neu geordnet 2026-12-26");
    fs::create_directory_symlink(archiv / "Steuer", t / "Verknuepfung");

    // "Briefe2" and "Briefe – neu geordnet …" begin with the archive's name, so comparing the
    // paths as plain text would block them. "Briefe2" does not even exist, and "../plan.csv" leads
    // out of the archive again.
    for (const fs::path& erlaubt : {t / "Aktenlotse-Plan.csv", t / "Briefe – neu geordnet 2026-12-26/Aktenlotse-Plan.csv",
                                    t / "Briefe2/plan.csv", archiv / "../plan.csv"})
        EXPECT_FALSE(archiv::sicherheitssperre(erlaubt, archiv)) << erlaubt;

    // A path is blocked by where it leads: through a link, through "..", or into a folder such as
    // "Steuer/neu" that does not exist yet.
    for (const fs::path& gesperrt : {archiv / "Aktenlotse-Plan.csv", archiv / "Steuer/neu/plan.csv", archiv,
                                     t / "Verknuepfung/plan.csv", t / "Briefe2/../Briefe/plan.csv",
                                     fs::path(archiv.string() + "/./Steuer//plan.csv")}) {
        const auto sperre = archiv::sicherheitssperre(gesperrt, archiv);
        ASSERT_TRUE(sperre) << gesperrt;
        // The message repeats the path as it was given, not in its resolved form.
        EXPECT_EQ(*sperre, "Sicherheitssperre: " + gesperrt.string() + " liegt im Original-Archiv");
    }
    // The archive itself given through a link is still the archive.
    fs::create_directory_symlink(archiv, t / "Archivlink");
    EXPECT_TRUE(archiv::sicherheitssperre(archiv / "plan.csv", t / "Archivlink"));
}
