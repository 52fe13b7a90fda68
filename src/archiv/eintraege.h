#pragma once
// The last steps of planning: every document, duplicate and excluded file gets its plan entry
// with name and note, the entries are put in order, and a folder for the new archive is proposed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "archiv/plan.h"
#include "job/job.h"

namespace archiv {

// Lowest plausible year of a document date.
inline constexpr int MINDESTJAHR = 1950;
// Highest plausible year when the clock cannot be read.
inline constexpr int ERSATZ_HOECHSTJAHR = 2027;

// A file whose content a document has already brought: its journal entry and that document's id.
struct Doppel {
    Eintrag eintrag;
    std::uint64_t erste = 0;
};

// Next year by the local clock.
int hoechstes_jahr();
// The note with the date warning appended when the year of the date lies outside
// MINDESTJAHR..hoechstes; the note unchanged otherwise.
std::string mit_datumswarnung(const std::string& hinweis, const std::string& datum, int hoechstes);

// By new folder, then new name, both byte by byte.
bool plan_reihenfolge(const PlanEintrag& a, const PlanEintrag& b);

// "{archive name} – neu geordnet {date}" beside the archive folder, with " (2)", " (3)" … while
// something of that name exists there.
std::filesystem::path vorschlag_ziel(const std::filesystem::path& archiv);
std::filesystem::path vorschlag_ziel(const std::filesystem::path& archiv, std::string_view datum);

// What the stages before leave for the last steps.
struct Planstand {
    std::vector<PlanEintrag> sonder;       // unreadable, not recognisable, collective scans
    std::vector<Dokument> dokumente;
    std::vector<std::string> ordner_je_dokument;  // the final folder of each document, by id
    std::vector<Doppel> doppelte;
    std::vector<PlanOrdner> ordner;        // the plan's folders
};

// Names, notes, the entries of duplicates and, when they are taken along, of excluded files; the
// order; the target. Announces kept names and excluded files.
Plan schliesse_plan_ab(const std::filesystem::path& archiv, const ArchivOptionen& optionen, const Bestand& bestand,
                       Planstand stand, const job::Absender& an);

}  // namespace archiv
