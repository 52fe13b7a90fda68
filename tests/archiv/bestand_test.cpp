/*
 * Checks how an archive folder is taken in: which files are listed, in what order, which are
 * excluded or reported for their names, and how many the journal already knows. The tests create
 * real files in a temporary folder and call nimm_bestand_auf on it. Size and modification time are
 * what tie a file to its journal entry, so the times are set explicitly where that matters. The
 * journal lives in the data folder named by an environment variable, which the fixture points into
 * the same temporary folder before each test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "hilfe/temp.h"

namespace {

namespace fs = std::filesystem;
using namespace archiv;
using testhilfe::schreibe_datei;

// Sets access and modification time alike. Nanoseconds count forward from the second even before
// 1970, so -1 s with 500000000 ns means half a second before the epoch.
void setze_zeit(const fs::path& p, std::int64_t sekunden, long nanosekunden = 0) {
    const struct timespec zeiten[2] = {{static_cast<time_t>(sekunden), nanosekunden},
                                       {static_cast<time_t>(sekunden), nanosekunden}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), zeiten, 0), 0);
}

std::vector<std::string> rels(const std::vector<BestandDatei>& dateien) {
    std::vector<std::string> aus;
    for (const auto& d : dateien) aus.push_back(d.rel);
    return aus;
}

class BestandTest : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    fs::path archiv = tmp / "Archiv";

    void SetUp() override { setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1); }
};

// The order goes by path component, not by the whole string: folder "a" comes before "a b",
// although a blank (0x20) sorts before "/" (0x2F). Capitals come first, hence "B.pdf" at the top.
// Six of the eleven files remain, at 6 bytes each, which gives the 36 bytes.
TEST_F(BestandTest, ListsRegularFilesInPathOrderWithoutHiddenAndSystemFiles) {
    for (const char* name : {"a b/x.pdf", "a/z.pdf", "a/sub/y.pdf", "B.pdf", "a.pdf", "Thumbs.db", "Desktop.ini",
                             ".git/config", ".versteckt.pdf", "~$Brief.docx", "roh\\name.pdf"})
        schreibe_datei(archiv / name, "inhalt");
    const Bestand b = nimm_bestand_auf(archiv, {});
    EXPECT_EQ(rels(b.dateien), (std::vector<std::string>{"B.pdf", "a/sub/y.pdf", "a/z.pdf", "a b/x.pdf", "a.pdf",
                                                         "roh\\name.pdf"}));
    EXPECT_EQ(b.dateien[1].pfad, archiv / "a/sub/y.pdf");
    EXPECT_EQ(b.dateien[1].groesse, 6u);
    EXPECT_EQ(b.bytes, 36u);
    EXPECT_TRUE(b.ausgeschlossen.empty());
    // A trailing "/" on the folder gives the same relative paths.
    EXPECT_EQ(rels(nimm_bestand_auf(archiv.string() + "/", {}).dateien), rels(b.dateien));
    EXPECT_EQ(nimm_bestand_auf(tmp / "fehlt", {}), Bestand{});
}

// Slashes at either end of an exclusion are ignored, and one that is empty after that excludes
// nothing. "/Alt/2019/" covers "ALT/2019/y/z.pdf" but neither "Alt/2019.pdf" nor "Alt/20190", and
// "Steuer" leaves "Steuererklärung.pdf" alone. Ignoring case extends to umlauts. The byte total
// counts just the three files that remain, 3 × 5.
TEST_F(BestandTest, ExcludedSubfoldersMatchWholeComponentsInAnyCase) {
    for (const char* name : {"alt/2019/x.pdf", "ALT/2019/y/z.pdf", "Alt/2019.pdf", "Alt/20190/x.pdf", "steuer/2020/a.pdf",
                             "Steuererkl\xc3\xa4rung.pdf", "\xc3\x84rger/brief.pdf"})
        schreibe_datei(archiv / name, "12345");
    const Bestand b = nimm_bestand_auf(archiv, {"", "/", "/Alt/2019/", "Steuer", "\xc3\xa4RGER"});
    std::vector<std::string> ausgeschlossen = rels(b.ausgeschlossen);
    std::sort(ausgeschlossen.begin(), ausgeschlossen.end());
    EXPECT_EQ(ausgeschlossen, (std::vector<std::string>{"ALT/2019/y/z.pdf", "alt/2019/x.pdf", "steuer/2020/a.pdf",
                                                        "\xc3\x84rger/brief.pdf"}));
    std::vector<std::string> bleiben = rels(b.dateien);
    std::sort(bleiben.begin(), bleiben.end());
    EXPECT_EQ(bleiben, (std::vector<std::string>{"Alt/2019.pdf", "Alt/20190/x.pdf", "Steuererkl\xc3\xa4rung.pdf"}));
    EXPECT_EQ(b.bytes, 15u);
    EXPECT_EQ(nimm_bestand_auf(archiv, {"", "/", "//"}).ausgeschlossen.size(), 0u);
}

// A recorded error makes a file known just as a result does. geaendert.pdf misses by one second
// (999 against 1000), and alt/bekannt.pdf matches but is excluded, so 2 are known and the bytes
// are 1 + 2 + 3.
TEST_F(BestandTest, CountsKnownFilesByTheJournalAndNeverTheExcludedOnes) {
    schreibe_datei(archiv / "bekannt.pdf", "a");
    schreibe_datei(archiv / "fehler.pdf", "bb");
    schreibe_datei(archiv / "geaendert.pdf", "ccc");
    schreibe_datei(archiv / "alt/bekannt.pdf", "dddd");
    for (const char* n : {"bekannt.pdf", "fehler.pdf", "geaendert.pdf", "alt/bekannt.pdf"}) setze_zeit(archiv / n, 1000);
    Journal j = lade_journal(archiv);
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    trage_ein(j, {"bekannt.pdf", 1, 1000, "", e, std::nullopt});
    trage_ein(j, {"fehler.pdf", 2, 1000, "", std::nullopt, "kaputt"});
    trage_ein(j, {"geaendert.pdf", 3, 999, "", e, std::nullopt});
    trage_ein(j, {"alt/bekannt.pdf", 4, 1000, "", e, std::nullopt});
    // Must come before the folder is taken in, which is given no journal and so depends on the
    // saved one.
    ASSERT_TRUE(speichere_journal(j));

    const Bestand b = nimm_bestand_auf(archiv, {"alt"});
    EXPECT_EQ(b.dateien.size(), 3u);
    EXPECT_EQ(b.ausgeschlossen.size(), 1u);
    EXPECT_EQ(b.bekannt, 2u);
    EXPECT_EQ(b.bytes, 6u);
}

// Rounding toward zero would turn -0.5 s into 0; the expected value is -1.
TEST_F(BestandTest, ModificationTimesAreWholeSecondsRoundedDown) {
    struct Fall {
        std::int64_t sekunden;
        long nano;
        std::int64_t erwartet;
    };
    int n = 0;
    for (const Fall& f : std::vector<Fall>{{-1, 500000000, -1}, {-2, 999999999, -2}, {0, 0, 0}, {1700000000, 999999999, 1700000000}}) {
        const fs::path p = archiv / ("f" + std::to_string(n++) + ".pdf");
        schreibe_datei(p, "x");
        setze_zeit(p, f.sekunden, f.nano);
        std::uint64_t groesse = 0;
        // Starts at a value no case expects, so a time that was never written can't pass.
        std::int64_t geaendert = 7;
        ASSERT_TRUE(lies_dateiangaben(p, groesse, geaendert));
        EXPECT_EQ(geaendert, f.erwartet) << f.sekunden << "." << f.nano;
    }
    std::uint64_t g = 0;
    std::int64_t z = 0;
    EXPECT_FALSE(lies_dateiangaben(archiv / "fehlt.pdf", g, z));
}

// The bytes 0xFF and 0xFE never occur in UTF-8. Replacing them with a substitute character would
// give both files the same relative path and thus one journal key, so they are listed by their raw
// path and left out of the byte total.
TEST_F(BestandTest, NamesThatAreNotUtf8AreReportedNotMergedOntoOneKey) {
    schreibe_datei(archiv / "x\xff.pdf", "1");
    schreibe_datei(archiv / "x\xfe.pdf", "2");
    schreibe_datei(archiv / "gut.pdf", "3");
    const Bestand b = nimm_bestand_auf(archiv, {});
    EXPECT_EQ(rels(b.dateien), std::vector<std::string>{"gut.pdf"});
    EXPECT_EQ(b.ungueltige_namen, (std::vector<fs::path>{archiv / "x\xfe.pdf", archiv / "x\xff.pdf"}));
    EXPECT_EQ(b.bytes, 1u);
}

}  // namespace
