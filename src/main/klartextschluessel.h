#pragma once
// A key found in clear in einstellungen.json is moved to the credential store at start, not only
// after the next change of a setting: the file should not keep it for a whole run or longer.
#include <filesystem>

namespace main {

// True when the settings file is usable and holds a non-blank key in clear.
bool schluessel_im_klartext(const std::filesystem::path& datei);

}  // namespace main
