#pragma once
// Finding the row a job was started for, so that its outcome never lands on another document's row.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "ui/umbenennen/vorschlag.h"

namespace ui::umbenennen {

// The row at `index` while it is still about `pfad`; else the first row about `pfad` (the list was
// reordered); none when no row is about that document any more (it was removed or the list replaced).
// Paths are compared component by component.
Vorschlag* finde_zeile(std::vector<Vorschlag>& zeilen, std::size_t index, const std::filesystem::path& pfad);

}  // namespace ui::umbenennen
