#pragma once
// Where an earlier run may have renamed originals: for each name the name pass gives originals in
// one folder, its plain and numbered forms that are files there. A group is listed once per check
// and each form's MD5 is taken at most once, by whichever worker comes first, so that finding the
// originals of a group of any size reads each of its files about once and looks each one up.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace uebertragen {

struct Namensform {
    std::filesystem::path pfad;
    int nummer = 1;
    std::uint64_t groesse = 0;
    std::string md5;  // once its size's forms are hashed; empty when it could not be read
};

// The forms of one size; once all of them are hashed, by their MD5s.
struct Groessenfach {
    std::vector<Namensform*> formen;       // by their numbers
    std::atomic<std::size_t> naechste{0};  // the next one a worker hashes
    std::mutex sperre;
    std::condition_variable alle_gehasht;
    std::size_t gehasht = 0;
    std::multimap<std::string, const Namensform*> nach_md5;
};

struct Namensgruppe {
    std::size_t paare = 0;  // pairs asking for the name; each may have left its numbered form free
    std::once_flag gelistet;
    std::vector<std::unique_ptr<Namensform>> formen;  // the forms that are files, by their numbers
    std::map<std::uint64_t, Groessenfach> nach_groesse;
};

// By the plain form's path text, lower-cased as the name pass reserves it.
using Namensgruppen = std::map<std::string, Namensgruppe>;

// Lists the forms of the stem in the folder that are regular files, on the first call: up to where
// as many forms were free as pairs ask for the name (no earlier run put one past them). True when
// there is one.
bool liste_formen(Namensgruppe& gruppe, const std::filesystem::path& ordner, const std::string& stamm,
                  const std::string& endung);

// The listed forms whose bytes the copy may hold: all of them, or with `mit_anhang` its start (a
// PDF original without the copy's appended tail), by their numbers. The sizes sort most out; where
// several are left, the MD5s of the forms and of the copy's starts decide, so that only the right
// one is left to be compared byte for byte. Once the cancel flag is set, forms are no longer read.
std::vector<const Namensform*> moegliche_originale(Namensgruppe& gruppe, const std::filesystem::path& kopie,
                                                   bool mit_anhang, const std::atomic<bool>& abbrechen);

}  // namespace uebertragen
