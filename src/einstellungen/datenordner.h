#pragma once
// The one folder that holds settings, memory, activity log, journals and transfer logs.
#include <filesystem>
#include <optional>

namespace einstellungen {

// The data folder, determined anew on every call and created when missing; never fails.
// The environment variable AKTENLOTSE_DATENORDNER, when set, names it (tests, portable setups).
std::filesystem::path datenordner();

// The choice for a given folder of the program file (none when it cannot be determined):
// "Aktenlotse-Daten" there when writable, else "Aktenlotse" under APPDATA, HOME/.config or ".".
std::filesystem::path datenordner_fuer(const std::optional<std::filesystem::path>& programmordner);

}  // namespace einstellungen
