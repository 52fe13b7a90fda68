#pragma once
// The archive screen's scan job: takes the inventory of the archive folder and puts it into the
// screen's slot. Runs without a window.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "job/job.h"
#include "ui/archiv/zustand.h"

namespace ui::archiv {

// The job body: an Info line, the inventory, a Warnung per name that is not valid UTF-8, the slot
// replaced, the summary "{} Dateien erfasst". Ends by itself; the cancel flag is not read.
void erfasse_bestand(const job::Absender& an, const std::atomic<bool>& abbrechen, const std::filesystem::path& ordner,
                     const std::vector<std::string>& ausgeschlossen, const Bestandsplatz& bestand);

// Starts the scan of the screen's folder with its excluded subfolders; nothing without a folder.
void starte_bestandserfassung(ArchivZustand& zustand);

}  // namespace ui::archiv
