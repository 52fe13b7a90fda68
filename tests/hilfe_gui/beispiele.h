#pragma once
// Sample contents of the archive and transfer screens for screen tests, pictures and benches.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "archiv/bestand.h"
#include "archiv/plan.h"
#include "uebertragen/records.h"

namespace guitest {

// An inventory of `dateien` files below /home/anna/Archiv, `bekannt` of them known, 3 excluded.
std::shared_ptr<archiv::Bestand> beispielbestand(std::size_t dateien = 1234, std::size_t bekannt = 200);

// A plan of the archive with folders of the structure and every special kind; with `eintraege`
// above the built-in few, the rest spread over 10 further folders.
std::shared_ptr<archiv::Plan> beispielplan(std::size_t eintraege = 0);

// A preview with a pair of every status; with `paare` above the built-in few, the rest renames.
std::shared_ptr<uebertragen::Vorschau> beispielvorschau(std::size_t paare = 0);

}  // namespace guitest
