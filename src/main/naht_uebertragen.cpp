// The transfer screen's side of the seam. Its body follows; until then the page shows its header
// only.
#include "main/nahtstellen.h"
#include "uebertragen/altes_archiv.h"

namespace main {

std::optional<std::string> zeichne_uebertragen(App&, bool, bool) { return std::nullopt; }

void fuehre_uebertragaktion_aus(App&, const std::string&) {}

std::optional<std::filesystem::path> altes_archiv(const std::filesystem::path& neues_archiv) {
    return uebertragen::altes_archiv(neues_archiv);
}

}  // namespace main
