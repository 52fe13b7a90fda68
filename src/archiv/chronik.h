#pragma once
// The chronicle page of a new archive: every document copied into the structure, newest first,
// grouped by month, with a search field that filters the rows as one types.
#include <filesystem>
#include <string>
#include <vector>

#include "archiv/kopier_ergebnis.h"
#include "archiv/plan.h"

namespace archiv {

// One row of the chronicle: the copy's path relative to the new archive ("/"-separated) and its entry.
struct ChronikDatei {
    std::string pfad;
    const PlanEintrag* eintrag = nullptr;
};

// In plan order, the entries of kind Normal whose copy is in place.
std::vector<ChronikDatei> chronik_dateien(const std::vector<PlanEintrag>& eintraege,
                                          const std::vector<KopierErgebnis>& ergebnisse,
                                          const std::vector<std::filesystem::path>& ziele,
                                          const std::filesystem::path& ziel);

// The order of the page: the greater file name (compared as UTF-8 bytes) first.
bool neuer_zuerst(const ChronikDatei& a, const ChronikDatei& b);

// The whole page.
std::string chronik_html(std::vector<ChronikDatei> dateien);

}  // namespace archiv
