/*
 * Gives each test a folder of its own and small helpers to fill and read files in it. The
 * constructor creates the folder on disk, and the destructor removes it with everything the test
 * left there.
 */
#include "hilfe/temp.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testhilfe {

TempOrdner::TempOrdner() {
    const char* wurzel = std::getenv("AKTENLOTSE_TESTWURZEL");
    std::filesystem::path basis = wurzel ? std::filesystem::path(wurzel) : std::filesystem::temp_directory_path();
    // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
    // holds the real name.
    std::string vorlage = (basis / "t-XXXXXX").string();
    if (mkdtemp(vorlage.data()) == nullptr) throw std::runtime_error("mkdtemp");
    pfad = vorlage;
}

TempOrdner::~TempOrdner() {
    // The error code overloads keep the destructor from throwing when a test has already removed
    // or locked something.
    std::error_code fehler;
    // Restore write bits first, so that tests of read-only folders clean up too.
    for (auto it = std::filesystem::recursive_directory_iterator(pfad, fehler);
         !fehler && it != std::filesystem::recursive_directory_iterator(); it.increment(fehler))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, fehler);
    // The iterator visits only what lies below the folder, so the folder itself needs its own
    // call.
    std::filesystem::permissions(pfad, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, fehler);
    std::filesystem::remove_all(pfad, fehler);
}

void schreibe_datei(const std::filesystem::path& pfad, const std::string& bytes) {
    if (pfad.has_parent_path()) std::filesystem::create_directories(pfad.parent_path());
    std::ofstream aus(pfad, std::ios::binary | std::ios::trunc);
    aus.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string lies_datei(const std::filesystem::path& pfad) {
    std::ifstream ein(pfad, std::ios::binary);
    std::ostringstream puffer;
    puffer << ein.rdbuf();
    return puffer.str();
}

}  // namespace testhilfe
