#pragma once
// The platform services the screens call, each replaceable by tests: the native folder dialog and
// opening a folder in the desktop's file manager.
#include <filesystem>
#include <functional>
#include <optional>

#include "gemein/resultat.h"

namespace ui {

// One folder from the native dialog, opened in `start` when given; none when it was cancelled.
using Ordnerwahl = std::function<std::optional<std::filesystem::path>(const std::optional<std::filesystem::path>& start)>;
extern Ordnerwahl ORDNERWAHL;

// Shows the folder in the file manager.
extern std::function<gemein::Erfolg(const std::filesystem::path&)> ORDNER_OEFFNEN;

}  // namespace ui
