#pragma once
// Writing the system's CSV files: UTF-8 with a byte-order mark, ";" between fields, line feeds;
// fields are quoted by uebertragen::csv_feld.
#include <string>
#include <string_view>

namespace gemein {

// The byte-order mark every CSV file of the system begins with.
inline constexpr std::string_view CSV_BOM = "\xEF\xBB\xBF";

// True when the text holds a line feed or a carriage return: such a text would split its row.
bool hat_zeilenumbruch(std::string_view text);

// Every line feed and carriage return replaced by a blank.
std::string ohne_zeilenumbrueche(std::string_view text);

// A free text as a spreadsheet must not run it as a formula: one beginning with "=", "+", "-" or
// "@" gets a leading "'".
std::string ohne_formel(std::string text);

}  // namespace gemein
