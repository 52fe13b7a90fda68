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
    std::mutex sperre;  // guards the fields below but the last two; never held while the file is written
    std::map<std::string, Ergebnis> eintraege;
    std::uint64_t ungespeichert = 0;  // stores not yet in a successful save
    std::uint64_t gemerkt = 0;        // stores so far in this run
    bool geladen = false;             // loading was tried in this run
    bool beiseite_legen = false;      // the file existed but was unusable: keep it before replacing it
    std::uint64_t abzuege = 0;        // texts taken for saving so far

    std::mutex schreib_sperre;        // one write at a time, taken before `sperre` where both are held
    std::uint64_t geschrieben = 0;    // the newest text written (its number among the texts taken)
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

// A save in two steps, so the file is written without holding the memory's lock (workers storing
// and looking up meanwhile do not wait for the disk): the text is taken with the lock held, and
// written afterwards without it. A text older than one already written is dropped. A failed save
// keeps the count of unsaved entries, so the next save still writes them.
struct Abzug {
    std::string text;
    std::uint64_t stand = 0;  // the stores it holds: Gedaechtnis.gemerkt when it was taken
    std::uint64_t nummer = 0;
};
Abzug ziehe_ab(Gedaechtnis& g);
bool schreibe_ab(Gedaechtnis& g, const Abzug& abzug);

// The compact file form: one object, a member per entry.
std::string gedaechtnis_text(const std::map<std::string, Ergebnis>& eintraege);

}  // namespace analyse
