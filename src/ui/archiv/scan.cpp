#include "ui/archiv/scan.h"

namespace ui::archiv {

// The scan job is not built yet: the folder is only remembered.
void starte_scan(ArchivZustand&) {}

}  // namespace ui::archiv
