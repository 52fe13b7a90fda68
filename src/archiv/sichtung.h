#pragma once
// The first sorting of an analysed archive: what cannot be sorted by Claude goes to its special
// folder at once, identical files are set aside as duplicates, the rest become documents.
#include <filesystem>
#include <vector>

#include "archiv/eintraege.h"
#include "archiv/journal.h"
#include "archiv/plan.h"

namespace archiv {

struct Sichtung {
    std::vector<PlanEintrag> sonder;
    std::vector<Dokument> dokumente;  // id = position
    std::vector<Doppel> doppelte;
};

// The entries in their order: no result → "_Nicht lesbar" (noted with the error, or as tried again
// at the next run when the entry holds none); content not recognisable → "_Unklar";
// a collective scan → its folder with its composed name; a non-empty MD5 seen before → a
// duplicate of the document that brought it; anything else → the next document.
Sichtung sichte(const std::filesystem::path& archiv, std::vector<Eintrag> eintraege);

}  // namespace archiv
