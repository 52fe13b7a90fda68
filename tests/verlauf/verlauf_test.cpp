/*
 * Tests the log's line format, then its file handling through real writes. The fixture points
 * AKTENLOTSE_DATENORDNER at a temp folder, so the file tests read back only their own lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "hilfe/temp.h"
#include "verlauf/verlauf.h"

namespace {

class Verlauf : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    // Neither level exists yet, so the first write has to create both.
    std::filesystem::path daten = tmp / "neu" / "daten";
    void SetUp() override { setenv("AKTENLOTSE_DATENORDNER", daten.c_str(), 1); }
};

TEST(VerlaufZeile, LocalTimeTwoSpacesTextLineFeed) {
    std::tm t{};
    t.tm_year = 2025 - 1900;
    // Months count from 0, so 2 is March.
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(verlauf::zeile(t, "UMBENANNT  /a/b.pdf  →  c.pdf"), "2025-03-14 09:05:07  UMBENANNT  /a/b.pdf  →  c.pdf\n");
}

TEST_F(Verlauf, FirstLineCreatesFolderAndFileLaterLinesAppend) {
    verlauf::protokolliere("eins");
    verlauf::protokolliere("zwei");
    const std::string inhalt = testhilfe::lies_datei(daten / "verlauf.log");
    ASSERT_EQ(inhalt.size(), 2 * (19 + 2 + 1) + 8);
    EXPECT_EQ(inhalt.substr(19, 7), "  eins\n");
    EXPECT_EQ(inhalt.substr(19 + 7 + 19), "  zwei\n");
}

TEST_F(Verlauf, UnwritableLogIsIgnored) {
    // A directory occupying the log's path makes opening it as a file fail.
    std::filesystem::create_directories(daten / "verlauf.log");
    verlauf::protokolliere("geht verloren");
    SUCCEED();
}

TEST_F(Verlauf, LinesOfSimultaneousWritersNeverMix) {
    const std::string lang(3000, 'x');
    std::vector<std::thread> faeden;
    for (int f = 0; f < 8; ++f)
        faeden.emplace_back([&, f] {
            for (int i = 0; i < 50; ++i) verlauf::protokolliere(std::to_string(f) + lang);
        });
    for (auto& t : faeden) t.join();
    std::istringstream ein(testhilfe::lies_datei(daten / "verlauf.log"));
    std::string z;
    int zeilen = 0;
    while (std::getline(ein, z)) {
        ++zeilen;
        // The writer's digit is one byte, so the x run starts at 19 + 2 + 1 = 22.
        ASSERT_EQ(z.size(), 19 + 2 + 1 + lang.size());
        EXPECT_EQ(z.substr(22), lang);
    }
    EXPECT_EQ(zeilen, 400);
}

}  // namespace
