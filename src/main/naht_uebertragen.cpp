// The transfer screen's side of the seam. Its body and jobs follow; until then the page shows its
// header only and no old archive is read from a folder description.
#include "main/nahtstellen.h"

namespace main {

std::optional<std::string> zeichne_uebertragen(App&, bool, bool) { return std::nullopt; }

void fuehre_uebertragaktion_aus(App&, const std::string&) {}

std::optional<std::filesystem::path> altes_archiv(const std::filesystem::path&) { return std::nullopt; }

}  // namespace main
