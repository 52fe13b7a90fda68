#pragma once
// Files and folders dropped onto the window, handled for the screen shown.
#include <filesystem>
#include <optional>
#include <vector>

#include "main/app.h"

namespace main {

// The path when it names an existing folder (links followed), else none.
std::optional<std::filesystem::path> ist_ordner(const std::optional<std::filesystem::path>& pfad);

// Handles one frame's drop; does nothing for an empty list.
void verarbeite_ablage(App& app, const std::vector<std::filesystem::path>& pfade);

}  // namespace main
