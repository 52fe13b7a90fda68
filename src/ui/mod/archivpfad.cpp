#include "ui/mod/archivpfad.h"

#include <fmt/format.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace ui {

std::optional<std::string> ungueltiger_archivpfad(const std::filesystem::path& ordner) {
    if (gemein::ist_utf8(ordner.native())) return std::nullopt;
    return fmt::format(fmt::runtime(einstellungen::tr(
                           "Ordner nicht übernommen: Der Pfad {} ist kein gültiger Text (UTF-8) – bitte den Ordner "
                           "umbenennen.",
                           "Folder not taken: the path {} is not valid text (UTF-8) – please rename the folder.")),
                       gemein::utf8_verlustbehaftet(ordner.native()));
}

}  // namespace ui
