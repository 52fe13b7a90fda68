#pragma once
// The inventory of an archive folder: every file below it with its path relative to the folder,
// its size and time, the files of excluded subfolders set aside, and how many the journal knows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dateien/auflisten.h"

namespace archiv {

// One listed file.
struct BestandDatei {
    std::filesystem::path pfad;  // the full path as listed
    std::string rel;             // relative to the archive folder, its components joined by "/"
    std::uint64_t groesse = 0;   // bytes
    std::int64_t geaendert = 0;  // modification time, whole seconds since 1970, rounded down

    bool operator==(const BestandDatei&) const = default;
};

struct Bestand {
    std::vector<BestandDatei> dateien;         // the files to reorganise, in listing order
    std::vector<BestandDatei> ausgeschlossen;  // the files inside excluded subfolders
    std::uint64_t bytes = 0;                   // sum of the sizes of `dateien`
    std::uint64_t bekannt = 0;                 // files of `dateien` the journal knows
    // Files left out because their path is not valid UTF-8: as text two such names could become one
    // key, and a path rebuilt from the text would name another file. Shown to the user.
    std::vector<std::filesystem::path> ungueltige_namen;
    // What the listing left out besides (folders it could not enter, links it did not take) and
    // files whose metadata could not be read: said to the user, never passed over in silence.
    std::vector<dateien::Ausgelassen> nicht_erfasst;

    bool operator==(const Bestand&) const = default;
};

// The folder part of a rel, the text before its last "/"; empty for a file at the top.
std::string ordnerteil(std::string_view rel);

// Lists the folder (dateien::sammle_archiv: no link is taken, neither into a folder nor to a file)
// and sorts each file into `dateien` or `ausgeschlossen`. An excluded subfolder is a "/"-separated
// path relative to the folder; "/" at its ends is dropped, an empty one excludes nothing, and it
// matches a file's rel equal to it or beginning with it and "/", both compared after full Unicode
// lower-casing. Never fails: what cannot be read is left out and named in `nicht_erfasst` or
// `ungueltige_namen`, unless it lies in an excluded subfolder (or is one): the user set those
// aside, so nothing in them is reported.
Bestand nimm_bestand_auf(const std::filesystem::path& quelle, const std::vector<std::string>& ausgeschlossen);

// Size and modification time of the file (links followed), the time in whole seconds since 1970
// rounded down, so half a second before 1970 is -1. False when its metadata cannot be read (errno
// says why).
bool lies_dateiangaben(const std::filesystem::path& pfad, std::uint64_t& groesse, std::int64_t& geaendert);

}  // namespace archiv
