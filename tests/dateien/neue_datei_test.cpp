/*
 * Checks that a new file is written under a side name ending in ".teil" and gets its real name
 * only once its content is complete. An existing file is never replaced, and a kill during the
 * write leaves only the side file.
 */
#include <gtest/gtest.h>

#include "dateien/neue_datei.h"
#include "hilfe/absturz.h"
#include "hilfe/temp.h"

namespace fs = std::filesystem;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

TEST(NeueDatei, SchreibtGanzOhneZuErsetzen) {
    testhilfe::TempOrdner t;
    ASSERT_TRUE(dateien::schreibe_neue_datei(t / "Bericht.csv", "a;b\n"));
    EXPECT_EQ(lies_datei(t / "Bericht.csv"), "a;b\n");
    EXPECT_FALSE(fs::exists(t / "Bericht.csv.teil"));
    EXPECT_EQ(dateien::teil_pfad(t / "Akte"), t / "Akte.teil");

    // A name that is taken stays as it is; the side file is gone again.
    auto zweites = dateien::schreibe_neue_datei(t / "Bericht.csv", "neu");
    ASSERT_FALSE(zweites);
    EXPECT_EQ(zweites.fehler(), "File exists (os error 17)");
    EXPECT_EQ(lies_datei(t / "Bericht.csv"), "a;b\n");
    EXPECT_FALSE(fs::exists(t / "Bericht.csv.teil"));

    // Someone else's side file is neither used nor removed.
    schreibe_datei(t / "x.txt.teil", "fremd");
    // A side file that already exists makes the write fail, even though the real name is free.
    EXPECT_FALSE(dateien::schreibe_neue_datei(t / "x.txt", "neu"));
    EXPECT_EQ(lies_datei(t / "x.txt.teil"), "fremd");
    EXPECT_FALSE(fs::exists(t / "x.txt"));

    // A missing parent folder is an error.
    EXPECT_FALSE(dateien::schreibe_neue_datei(t / "fehlt" / "x.txt", "neu"));
}

TEST(NeueDatei, AbsturzLaesstKeinenHalbenNamen) {
    testhilfe::TempOrdner t;
    const std::string inhalt(100000, 'z');
    // One kill point for half-written content and one for content written in full; at both the
    // real name must not exist yet.
    for (const char* punkt : {"neue_datei_halb", "neue_datei_geschrieben"}) {
        const fs::path ziel = t / punkt;
        // Without a real kill the checks below would say nothing about a crash.
        ASSERT_EQ(testhilfe::toete_bei(punkt, 1, [&] { (void)dateien::schreibe_neue_datei(ziel, inhalt); }),
                  testhilfe::Absturz::Getoetet);
        EXPECT_FALSE(fs::exists(ziel)) << punkt;
        EXPECT_TRUE(fs::exists(dateien::teil_pfad(ziel))) << punkt;
    }
}
