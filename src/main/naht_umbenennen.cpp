// The rename screen's side of the seam. Its body and jobs follow; until then the page shows its
// header only and requests nothing.
#include "main/nahtstellen.h"

namespace main {

Umbenennwunsch zeichne_umbenennen(App&, bool) { return {}; }

void starte_analyse(App&) {}

void starte_uebernahme(App&) {}

}  // namespace main
