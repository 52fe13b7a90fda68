/*
 * Looks up a row by index first, then by path; the returned pointer holds only until the vector
 * changes.
 */
#include "ui/umbenennen/zeile_finden.h"

namespace ui::umbenennen {

Vorschlag* finde_zeile(std::vector<Vorschlag>& zeilen, std::size_t index, const std::filesystem::path& pfad) {
    if (index < zeilen.size() && zeilen[index].pfad == pfad) return &zeilen[index];
    for (Vorschlag& zeile : zeilen)
        if (zeile.pfad == pfad) return &zeile;
    return nullptr;
}

}  // namespace ui::umbenennen
