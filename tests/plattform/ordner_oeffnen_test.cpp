/*
 * Checks that a folder path reaches an external program unchanged and that failures come back as
 * an error text. A shell script in the temporary folder plays the opener and writes its arguments
 * beside itself; warte_auf then polls for that file, since the script runs as a process of its
 * own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "hilfe/temp.h"
#include "plattform/ordner_oeffnen.h"

using namespace std::chrono_literals;

namespace {

// A stand-in opener that writes each argument it got on a line of its own.
std::filesystem::path schreibe_oeffner(const testhilfe::TempOrdner& t) {
    const auto skript = t / "oeffner";
    // One line per argument makes a path split at its spaces visible. The target is found through
    // $0, whatever the working directory is.
    testhilfe::schreibe_datei(skript, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumente.txt\"\n");
    std::filesystem::permissions(skript, std::filesystem::perms::owner_all);
    return skript;
}

// Gives up after about five seconds with an empty text. An empty file counts as not ready, because
// the shell creates it before printf writes.
std::string warte_auf(const std::filesystem::path& datei) {
    for (int i = 0; i < 500; ++i) {
        const auto text = testhilfe::lies_datei(datei);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

}  // namespace

TEST(OrdnerOeffnen, PfadKommtUnverfaelschtAlsEinArgumentAn) {
    testhilfe::TempOrdner t;
    const auto oeffner = schreibe_oeffner(t);
    // A shell reading this name would run touch and split it at the semicolon.
    const auto ordner = t / "Post $(touch boese) ; echo x";
    std::filesystem::create_directories(ordner);
    ASSERT_TRUE(plattform::oeffne_ordner_mit(oeffner.string(), ordner).ok());
    EXPECT_EQ(warte_auf(t / "argumente.txt"), ordner.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "boese"));
}

TEST(OrdnerOeffnen, RelativerPfadWirdAbsolut) {
    testhilfe::TempOrdner t;
    const auto oeffner = schreibe_oeffner(t);
    const auto vorher = std::filesystem::current_path();
    std::filesystem::current_path(t.pfad);
    std::filesystem::create_directories("-n");  // would be an option if passed as it stands
    const auto r = plattform::oeffne_ordner_mit(oeffner.string(), "-n");
    // The working directory is process-wide, so it is restored before an ASSERT can leave the
    // test.
    std::filesystem::current_path(vorher);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(warte_auf(t / "argumente.txt"), (t.pfad / "-n").string() + "\n");
}

TEST(OrdnerOeffnen, NurBestehendeOrdnerWerdenGeoeffnet) {
    testhilfe::TempOrdner t;
    const auto oeffner = schreibe_oeffner(t);
    // An existing file and a missing path must be refused alike.
    testhilfe::schreibe_datei(t / "skript.desktop", "[Desktop Entry]\nExec=touch boese\n");
    for (const auto& pfad : {t / "skript.desktop", t / "fehlt"}) {
        const auto r = plattform::oeffne_ordner_mit(oeffner.string(), pfad);
        ASSERT_FALSE(r.ok()) << pfad;
        EXPECT_EQ(r.fehler(), "Kein Ordner: " + pfad.string());
    }
    EXPECT_FALSE(std::filesystem::exists(t / "argumente.txt"));  // the opener was never started
}

TEST(OrdnerOeffnen, FehlendesProgrammIstEinFehlertext) {
    const auto r = plattform::oeffne_ordner_mit("aktenlotse-gibt-es-nicht", "/tmp");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.fehler().find("aktenlotse-gibt-es-nicht"), std::string::npos);
    EXPECT_NE(r.fehler().find("os error"), std::string::npos);
}
