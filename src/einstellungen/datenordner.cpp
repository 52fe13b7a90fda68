/*
 * Chooses the data folder anew on each call: the environment variable comes first, then a folder
 * beside the program if a test write succeeds there, then one under the user's configuration.
 * Errors in creating the chosen folder are dropped, so a returned path may not exist and shows it
 * only on use.
 */
#include "einstellungen/datenordner.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>

namespace einstellungen {

namespace fs = std::filesystem;

namespace {

// Overlapping calls share the test file; one at a time keeps one call's removal from failing another's test.
std::mutex SCHREIBTEST_SPERRE;

// Tries a real write, since permission bits alone do not reveal a read-only or full file system.
bool beschreibbar(const fs::path& ordner) {
    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    if (fehler) return false;
    const fs::path test = ordner / ".schreibtest";
    std::lock_guard<std::mutex> sperre(SCHREIBTEST_SPERRE);
    bool ok = false;
    {
        std::ofstream aus(test, std::ios::binary | std::ios::trunc);
        aus << "ok";
        // Closing flushes the buffer, so a write error shows up in fail() only after it.
        aus.close();
        ok = !aus.fail();
    }
    fs::remove(test, fehler);
    return ok;
}

std::optional<fs::path> programmordner() {
    std::error_code fehler;
    // On Linux this link names the running program file, whatever the working directory.
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    if (fehler || !programm.has_parent_path()) return std::nullopt;
    return programm.parent_path();
}

}  // namespace

fs::path datenordner_fuer(const std::optional<fs::path>& programmordner) {
    if (programmordner) {
        const fs::path kandidat = *programmordner / "Aktenlotse-Daten";
        if (beschreibbar(kandidat)) return kandidat;
    }
    fs::path basis = ".";
    if (const char* appdata = std::getenv("APPDATA"))
        basis = appdata;
    else if (const char* home = std::getenv("HOME"))
        basis = fs::path(home) / ".config";
    const fs::path ordner = basis / "Aktenlotse";
    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    return ordner;
}

fs::path datenordner() {
    // A variable that is set but empty counts as unset.
    if (const char* fest = std::getenv("AKTENLOTSE_DATENORDNER"); fest && *fest) {
        const fs::path ordner(fest);
        std::error_code fehler;
        fs::create_directories(ordner, fehler);
        return ordner;
    }
    return datenordner_fuer(programmordner());
}

}  // namespace einstellungen
