#pragma once
// File access of the transfer steps: whole files as bytes, the identity of a file, and the tests
// that a file about to be changed is a plain file inside its archive.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gemein/resultat.h"
#include "uebertragen/records.h"

namespace uebertragen {

// The whole file (links are followed; a FIFO or device is refused without blocking). The error is
// the system's text ("No such file or directory (os error 2)").
gemein::Resultat<std::string> lies_datei(const std::filesystem::path& pfad);

// The entry itself, not what a link leads to; the system's error text when it cannot be read.
gemein::Resultat<struct stat> lies_eintrag(const std::filesystem::path& pfad);

Dateikennung kennung_von(const struct stat& st);

// Modification time in whole seconds since 1970 (rounded down, also before 1970).
std::int64_t sekunden_von(const struct stat& st);

// True when the entry is a regular file and not a link.
bool ist_gewoehnliche_datei(const std::filesystem::path& pfad);

// The folder as the file system resolves it (links followed), or none when it cannot be reached.
std::optional<std::filesystem::path> kanonischer_ordner(const std::filesystem::path& ordner);

// True when the file's folder, resolved through every link on the way, lies in the resolved
// archive, and the file's own name is no "." or "..": a folder link inside an archive must not
// lead a change outside it.
bool liegt_wirklich_in(const std::filesystem::path& datei, const std::filesystem::path& kanonisches_archiv);

// "Liegt außerhalb des alten Archivs – übersprungen": what the run says of a file that a link
// leads out of the old archive, and the check of its pair.
std::string ausserhalb_des_alten_archivs();

// Why a path cannot stand in a log row, as the run and the check say it: a line break ("Pfad mit
// Zeilenumbruch – übersprungen"), or no UTF-8, so that the undo could not give the name back
// ("Pfad ist kein gültiger Text (UTF-8) – übersprungen"). None when it can.
std::optional<std::string> nicht_protokollierbar(const std::filesystem::path& pfad);

}  // namespace uebertragen
