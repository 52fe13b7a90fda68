/*
 * Checks the order in which a data folder is chosen: beside the program, under APPDATA, under
 * HOME, and last in the working folder, while AKTENLOTSE_DATENORDNER names it outright for
 * datenordner(). The variables belong to the whole process, so these cases cannot run side by side
 * in threads.
 */
#include <gtest/gtest.h>

#include <optional>

#include "einstellungen/datenordner.h"
#include "hilfe/temp.h"
#include "hilfe/umgebung.h"

namespace {

namespace fs = std::filesystem;

using testhilfe::Umgebung;

TEST(Datenordner, BesideTheProgramWhenWritable) {
    testhilfe::TempOrdner tmp;
    const fs::path ordner = einstellungen::datenordner_fuer(tmp.pfad);
    EXPECT_EQ(ordner, tmp / "Aktenlotse-Daten");
    EXPECT_TRUE(fs::is_directory(ordner));
    // The file that probes for write access must not stay behind.
    EXPECT_FALSE(fs::exists(ordner / ".schreibtest"));
}

TEST(Datenordner, FallsBackToAppdataThenHomeThenWorkingFolder) {
    testhilfe::TempOrdner tmp;
    // A file in the way makes the place beside the program unusable, even for root.
    testhilfe::schreibe_datei(tmp / "programm" / "Aktenlotse-Daten", "");
    const fs::path programm = tmp / "programm";
    {
        Umgebung appdata("APPDATA", (tmp / "appdata").c_str());
        EXPECT_EQ(einstellungen::datenordner_fuer(programm), tmp / "appdata" / "Aktenlotse");
        EXPECT_TRUE(fs::is_directory(tmp / "appdata" / "Aktenlotse"));
    }
    Umgebung appdata("APPDATA", nullptr);
    {
        Umgebung home("HOME", (tmp / "home").c_str());
        // Without a program folder the choice starts at the environment variables.
        EXPECT_EQ(einstellungen::datenordner_fuer(std::nullopt), tmp / "home" / ".config" / "Aktenlotse");
    }
    Umgebung home("HOME", nullptr);
    EXPECT_EQ(einstellungen::datenordner_fuer(programm), fs::path(".") / "Aktenlotse");
    std::error_code egal;
    // This folder lies outside the temporary one and needs its own removal; fs::remove deletes a
    // folder only when it is empty, and a failure does not matter here.
    fs::remove(fs::path(".") / "Aktenlotse", egal);
}

TEST(Datenordner, EnvironmentNamesTheFolder) {
    testhilfe::TempOrdner tmp;
    Umgebung fest("AKTENLOTSE_DATENORDNER", (tmp / "a" / "b").c_str());
    EXPECT_EQ(einstellungen::datenordner(), tmp / "a" / "b");
    EXPECT_TRUE(fs::is_directory(tmp / "a" / "b"));
}

}  // namespace
