#pragma once
// Watching the folder syncs of the code under test (dateien::ORDNERBEOBACHTER): a rename survives a
// power loss only once its folder is synced, which no crash test can show.
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testhilfe {

// One sync: the folder and the names it held at that moment.
struct Synchronisiert {
    std::filesystem::path ordner;
    std::set<std::string> namen;
};

// Records every folder sync of any thread while it lives; one at a time per process.
struct Ordnersyncs {
    Ordnersyncs();
    ~Ordnersyncs();
    Ordnersyncs(const Ordnersyncs&) = delete;
    Ordnersyncs& operator=(const Ordnersyncs&) = delete;

    std::vector<Synchronisiert> alle() const;
    // How often the folder was synced.
    std::size_t wie_oft(const std::filesystem::path& ordner) const;
    // True when the folder was synced at a moment it held the name.
    bool synchronisiert_mit(const std::filesystem::path& ordner, const std::string& name) const;
    void vergiss();
};

}  // namespace testhilfe
