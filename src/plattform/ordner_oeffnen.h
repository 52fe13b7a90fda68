#pragma once
// Opens a folder in the desktop's file manager.
#include <filesystem>
#include <string>

#include "gemein/resultat.h"

namespace plattform {

// Starts xdg-open with the absolute path as its only argument, without a shell, so no character of
// the path is interpreted. Returns once the program is started; it is reaped in the background.
// A path that is not an existing folder is refused ("Kein Ordner: {}") and nothing is started.
gemein::Erfolg oeffne_ordner(const std::filesystem::path& ordner);

// The same with another opener program (found on PATH like xdg-open); for tests.
gemein::Erfolg oeffne_ordner_mit(const std::string& programm, const std::filesystem::path& ordner);

}  // namespace plattform
