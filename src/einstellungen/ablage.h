#pragma once
// Replacing files of the data folder without ever leaving a half-written one, and keeping
// unusable ones for the user instead of overwriting them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "gemein/resultat.h"

namespace einstellungen {

// The whole file, or none with the OS error code in `fehler` (ENOENT when it does not exist).
std::optional<std::string> lies_datei(const std::filesystem::path& datei, int& fehler);

// Writes the bytes into the side file (made anew), flushes and checks them, then renames
// the side file over the target. Failing to write removes the side file; a failed rename leaves it.
// Files of the data folder are saved holding their Schreibsperre (schreibsperre.h) around this,
// as the side file's name is fixed.
gemein::Erfolg ersetze_datei(const std::filesystem::path& ziel, const std::filesystem::path& seitendatei,
                             std::string_view inhalt);

// Renames the file to "<name>.defekt" (or "<name>.defekt.2", ...), never replacing an earlier one.
// Success as well when the file no longer exists.
gemein::Erfolg lege_beiseite(const std::filesystem::path& datei);
// The same, giving the name the file has now (none when it no longer existed).
gemein::Resultat<std::optional<std::filesystem::path>> lege_beiseite_benannt(const std::filesystem::path& datei);

}  // namespace einstellungen
