#pragma once
// Watching the folder syncs of the code under test (dateien::ORDNERBEOBACHTER): a rename survives a
// power loss only once its folder is synced, which no crash test can show; and it must be synced
// before the job tells the user it is done.
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testhilfe {

struct Kanal;

// One sync: the folder, the names it held at that moment, and whether the job watched had sent its
// summary by then.
struct Synchronisiert {
    std::filesystem::path ordner;
    std::set<std::string> namen;
    bool nach_der_zusammenfassung = false;
};

// Records every folder sync of any thread while it lives; one at a time per process.
struct Ordnersyncs {
    Ordnersyncs();
    // Also notes at each sync whether the job sending on the channel had sent its summary: the
    // channel's messages are taken into its Job then, under the recorder's lock.
    explicit Ordnersyncs(Kanal& kanal);
    ~Ordnersyncs();
    Ordnersyncs(const Ordnersyncs&) = delete;
    Ordnersyncs& operator=(const Ordnersyncs&) = delete;

    std::vector<Synchronisiert> alle() const;
    // How often the folder was synced.
    std::size_t wie_oft(const std::filesystem::path& ordner) const;
    // True when the folder was synced at a moment it held the name and the job had not yet sent
    // its summary.
    bool vor_der_zusammenfassung_mit(const std::filesystem::path& ordner, const std::string& name) const;
    void vergiss();
};

}  // namespace testhilfe
