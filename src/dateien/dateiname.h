#pragma once
// The extension and the file name of a path as text, and the test for the documents handled.
#include <filesystem>
#include <string>

namespace dateien {

// What follows the last dot of the final component, ASCII-lowered; "" when the name has no dot,
// only a leading one, or ends in a dot, and for a root or a path ending in "..".
std::string endung(const std::filesystem::path& pfad);

// The final component as text; "" when there is none.
std::string dateiname(const std::filesystem::path& pfad);

// pdf, jpg, jpeg, png or docx.
bool ist_dokument(const std::filesystem::path& pfad);

}  // namespace dateien
