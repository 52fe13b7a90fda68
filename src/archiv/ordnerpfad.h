#pragma once
// Folder paths as Claude writes them, made safe for the new archive, and their order.
#include <string>
#include <string_view>

namespace archiv {

// Folder names are cut to this many characters.
inline constexpr std::size_t ORDNERNAME_ZEICHEN = 60;
// A folder path has at most this many levels.
inline constexpr std::size_t ORDNEREBENEN = 3;

// Splits at "/" and "\", cleans every piece as a folder name the listings do not skip (a folder
// ".Steuer" would be hidden from later scans: its leading dots go), drops the pieces left empty, and
// joins the first three with "/". No piece is ever "." or ".." and none is longer than a file
// system allows, so the path stays inside the new archive. May be empty.
std::string ordnerpfad(std::string_view text);

// True when a goes before b: their full Unicode lower-case forms compared byte by byte.
bool vergleiche_klein(std::string_view a, std::string_view b);

// Same length and equal with ASCII letters compared regardless of case.
bool gleich_ascii_klein(std::string_view a, std::string_view b);

}  // namespace archiv
