#pragma once
// A made archive for the tests of creating a new archive and carrying names back: nested folders,
// PDFs (one to receive keywords), a .docx draft, a duplicate, names with umlauts and two names that
// differ only in case, each with its own old modification time; and a plan for it, built directly.
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archiv/plan.h"

namespace testhilfe {

struct Musterdatei {
    std::string rel;    // below the old archive, "/" separated
    std::string bytes;
    struct timespec geaendert;
};

struct Musterarchiv {
    std::filesystem::path alt;  // exists, holds the files
    std::filesystem::path neu;  // beside it, not yet there
    std::vector<Musterdatei> dateien;
    archiv::Plan plan;

    // The file's bytes and modification time are exactly as made.
    bool unveraendert(const Musterdatei& datei) const;
    const Musterdatei& datei(const std::string& rel) const;
};

// The archive in wurzel/"Altes Archiv", its plan targeting wurzel/"Altes Archiv neu".
Musterarchiv baue_musterarchiv(const std::filesystem::path& wurzel);

// The report of the sample plan when every file was copied, byte for byte.
std::string musterbericht();

// A plan entry of a file of the archive (MD5 and source taken from the file).
archiv::PlanEintrag planeintrag(const Musterarchiv& archiv, const std::string& rel, std::string neuer_ordner,
                                std::string neuer_name, archiv::PlanArt art = archiv::PlanArt::Normal);

// Every file below the folder, relative to it and sorted.
std::vector<std::string> dateien_in(const std::filesystem::path& ordner);

// Sets a file's modification time (nanoseconds included).
void setze_geaendert(const std::filesystem::path& pfad, const struct timespec& zeit);
struct timespec geaendert(const std::filesystem::path& pfad);

}  // namespace testhilfe
