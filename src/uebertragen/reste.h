#pragma once
// Side files that a transfer run or an undo leaves beside a PDF when it is stopped while it appends
// or cuts back: only a later run or undo of the same file removes them.
#include <filesystem>
#include <string_view>

namespace uebertragen {

// The run appends through "<name>.pdf.uebertrag", the undo cuts back through "<name>.pdf.zurueck".
inline constexpr std::string_view UEBERTRAG_ENDUNG = "pdf.uebertrag";
inline constexpr std::string_view ZURUECK_ENDUNG = "pdf.zurueck";

// Removes both side files of the PDF name when they are ours: a prefix of the bytes of the file at
// `jetzt` (the same PDF, where it lies now: under that name, or back under its old one) or
// beginning with all of them, and held by no writer. Anything else of those names stays.
void entferne_reste(const std::filesystem::path& name, const std::filesystem::path& jetzt);

}  // namespace uebertragen
