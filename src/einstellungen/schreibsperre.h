#pragma once
// Saves of one data file, one at a time: the threads of this process wait on a mutex per path,
// another instance of the program (a second window) on a file lock. Without it two saves share
// the one side file, and one can rename the other's half-written side file into place.
#include <filesystem>
#include <memory>
#include <mutex>

#include "dateien/deskriptor.h"

namespace einstellungen {

// Held from before the side file is written (or the file read to merge) until its rename: an
// exclusive flock on "<file>.lock" beside the file, which every save replaces and so cannot
// carry the lock itself. Where the lock file cannot be opened only the mutex is held; the save
// itself will then fail at the write.
struct Schreibsperre {
    std::shared_ptr<std::mutex> faeden;
    std::lock_guard<std::mutex> halt;
    dateien::Deskriptor datei;

    explicit Schreibsperre(const std::filesystem::path& ziel);
};

}  // namespace einstellungen
