#pragma once
// The memory of analysed documents: the result of every recognisable document, keyed by the MD5 of
// its content, kept in gedaechtnis.json in the data folder. Read once per run on first use, written
// in batches and at the end of every job that stored entries.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "analyse/records.h"

namespace analyse {

struct Gedaechtnis {
    std::mutex sperre;  // guards every field below, file work included
    std::map<std::string, Ergebnis> eintraege;
    std::uint64_t ungespeichert = 0;  // stores since the last successful save
    bool geladen = false;             // loading was tried in this run
    bool beiseite_legen = false;      // the file existed but was unusable: keep it before replacing it
};

// The single memory of the process.
extern Gedaechtnis GEDAECHTNIS;

// Every this many stores the memory is saved.
inline constexpr std::uint64_t SPEICHERTAKT = 25;

// Stores a copy under the key; nothing happens for an empty key or an unrecognisable result.
void merke_ergebnis(const std::string& schluessel, const Ergebnis& ergebnis);

// A copy of the result stored under the key, or none.
std::optional<Ergebnis> suche_ergebnis(const std::string& schluessel);

// Writes the file when the memory was loaded and holds unsaved entries; called when a job ends.
void sichere_gedaechtnis();

// With the lock held: loads once per run; a missing or unusable file gives an empty memory.
void lade_gedaechtnis(Gedaechtnis& g);
// With the lock held: writes the whole memory; true on success. A failed save keeps the count of
// unsaved entries, so the next save still writes them.
bool speichere_gedaechtnis(Gedaechtnis& g);

// The compact file form: one object, a member per entry.
std::string gedaechtnis_text(const std::map<std::string, Ergebnis>& eintraege);

}  // namespace analyse
