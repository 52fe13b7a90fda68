#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "archiv/anlegen.h"
#include "einstellungen/settings.h"
#include "hilfe/jobtest.h"
#include "hilfe/musterarchiv.h"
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
    namespace fs = std::filesystem;
    testhilfe::frischer_zustand();
    // A folder where the log belongs: no line can be written there. The call returns and leaves the
    // folder as it was, without writing the line anywhere else.
    fs::create_directories(daten / "verlauf.log");
    verlauf::protokolliere("geht verloren");
    EXPECT_TRUE(fs::is_directory(daten / "verlauf.log"));
    EXPECT_TRUE(fs::is_empty(daten / "verlauf.log"));
    EXPECT_TRUE(testhilfe::dateien_in(daten).empty());

    // A job that logs its changes goes on without its lines: the new archive is made in full.
    testhilfe::TempOrdner t;
    const testhilfe::Musterarchiv muster = testhilfe::baue_musterarchiv(t.pfad);
    testhilfe::Kanal kanal;
    const std::atomic<bool> abbrechen{false};
    const auto r = archiv::lege_an(muster.plan, Settings{}, kanal.an, abbrechen);
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(*r, (archiv::Kopierzahlen{9, 0, 0}));
    EXPECT_EQ(kanal.fehlerzeilen(), 0u);
    EXPECT_EQ(testhilfe::lies_datei(muster.neu / "_Aktenlotse-Bericht.csv"), testhilfe::musterbericht());
    EXPECT_TRUE(fs::is_empty(daten / "verlauf.log"));

    // Once the log can be written again, the next line is the first it holds: nothing was kept back.
    fs::remove(daten / "verlauf.log");
    verlauf::protokolliere("wieder da");
    EXPECT_EQ(testhilfe::lies_datei(daten / "verlauf.log").substr(19), "  wieder da\n");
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
