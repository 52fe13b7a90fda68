/*
 * Defines the folder chooser and the folder opener as global function objects that can be
 * reassigned.
 */
#include "ui/mod/plattformdienste.h"

#include "plattform/dialog.h"
#include "plattform/ordner_oeffnen.h"

namespace ui {

Ordnerwahl ORDNERWAHL = [](const std::optional<std::filesystem::path>& start) -> std::optional<std::filesystem::path> {
    auto gewaehlt = plattform::waehle_ordner(false, start);
    // An empty list means no folder was chosen; otherwise the first counts.
    if (gewaehlt.empty()) return std::nullopt;
    return gewaehlt.front();
};

std::function<gemein::Erfolg(const std::filesystem::path&)> ORDNER_OEFFNEN = plattform::oeffne_ordner;

}  // namespace ui
