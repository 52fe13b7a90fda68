#pragma once
// A fresh temporary folder per test, removed at its end.
#include <filesystem>
#include <string>

namespace testhilfe {

struct TempOrdner {
    std::filesystem::path pfad;
    TempOrdner();
    ~TempOrdner();
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return pfad / name; }
};

// Writes bytes to a file, creating parent folders.
void schreibe_datei(const std::filesystem::path& pfad, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string lies_datei(const std::filesystem::path& pfad);

}  // namespace testhilfe
