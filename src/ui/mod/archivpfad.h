#pragma once
// What both archive screens ask of a folder before they take it.
#include <filesystem>
#include <optional>
#include <string>

namespace ui {

// Archives keep their paths as text (journal, plan, report, structure file); a folder whose path is
// not valid UTF-8 would come back from there as the name of another folder. The user's refusal
// text for such a folder; none for a path that is valid text.
std::optional<std::string> ungueltiger_archivpfad(const std::filesystem::path& ordner);

}  // namespace ui
