/*
 * Counts the documents per path, cuts the last name off thin folders without occupied subfolders,
 * and repeats with a fresh count until none qualifies.
 */
#include "archiv/kleine_ordner.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace archiv {

namespace {

bool hat_belegten_unterordner(const std::string& pfad, const std::unordered_map<std::string, std::size_t>& anzahl) {
    // The "/" right after the prefix is required, so "A/Bc" does not count as a subfolder of
    // "A/B".
    for (const auto& [anderer, _] : anzahl)
        if (anderer.size() > pfad.size() && anderer.starts_with(pfad) && anderer[pfad.size()] == '/') return true;
    return false;
}

}  // namespace

void fasse_kleine_ordner_zusammen(std::vector<std::string>& ordner) {
    for (;;) {
        std::unordered_map<std::string, std::size_t> anzahl;
        for (const std::string& pfad : ordner) ++anzahl[pfad];

        std::unordered_set<std::string> kandidaten;
        for (const auto& [pfad, n] : anzahl) {
            if (n >= MINDEST_DOKUMENTE || pfad.find('/') == std::string::npos || pfad.starts_with('_')) continue;
            // With 3 documents in "A/B/C" and 2 in "A/B", only "A/B/C" moves; the next count finds
            // 5 in "A/B", which stays.
            if (!hat_belegten_unterordner(pfad, anzahl)) kandidaten.insert(pfad);
        }
        if (kandidaten.empty()) return;

        // Candidates contain a "/", so rfind succeeds, and each pass shortens a path, which ends
        // the loop.
        for (std::string& pfad : ordner)
            if (kandidaten.contains(pfad)) pfad.resize(pfad.rfind('/'));
    }
}

}  // namespace archiv
