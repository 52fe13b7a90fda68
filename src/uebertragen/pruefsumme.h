#pragma once
// MD5s of whole files taken ahead, on the workers of a job, together with who the file was while
// it was read: a later step that finds the same file (same identity) uses the MD5 instead of
// reading the file once more on its own thread.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "job/job.h"
#include "uebertragen/records.h"

namespace uebertragen {

struct Pruefsumme {
    Dateikennung kennung;  // the same before and after the read
    std::string md5;
};

using Pruefsummen = std::map<std::filesystem::path, Pruefsumme>;

// The MD5 of a regular file (a link is not followed); none when it cannot be read or changed
// while it was read.
std::optional<Pruefsumme> lies_pruefsumme(const std::filesystem::path& pfad);

// The MD5s of the files on min(count, 4) workers: Gesamt with the number of files, a Fortschritt
// after each; the workers stop when the cancel flag is set. Files that cannot be read are missing.
Pruefsummen lies_pruefsummen(const std::vector<std::filesystem::path>& dateien, const job::Absender& an,
                             const std::atomic<bool>& abbrechen);

// The MD5 taken ahead of the file, when the entry `st` (lstat) is still the one that was read.
std::optional<std::string> vorab_gelesen(const Pruefsummen& vorab, const std::filesystem::path& pfad,
                                        const struct stat& st);

}  // namespace uebertragen
