// The settings screen's side of the seam. Its body follows; until then the page shows its header only.
#include "main/nahtstellen.h"

namespace main {

bool zeichne_einstellungen(App&) { return false; }

}  // namespace main
