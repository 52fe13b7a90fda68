#pragma once
// The old archive a new archive was made from, as the first line of its "_Ordnerstruktur.txt"
// records it.
#include <filesystem>
#include <optional>

namespace uebertragen {

// The path after "Neu geordnet aus: " on the first line, white space trimmed; none when the file
// is missing, unreadable or not UTF-8, or the line has another start or no path. The path itself
// is not checked.
std::optional<std::filesystem::path> altes_archiv(const std::filesystem::path& neues_archiv);

}  // namespace uebertragen
