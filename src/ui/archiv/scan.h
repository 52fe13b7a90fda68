#pragma once
// Starting the scan of the archive folder, for the folder chooser and the action "erfassen".
#include "ui/archiv/zustand.h"

namespace ui::archiv {

void starte_scan(ArchivZustand& zustand);

}  // namespace ui::archiv
