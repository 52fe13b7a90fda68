#pragma once
// The system's CSV files (report of a new archive, transfer logs): fields separated by ";", text
// fields quoted with doubled quotes inside, one row per line.
#include <string>
#include <string_view>
#include <vector>

namespace uebertragen {

// The fields of one line; always at least one. A quote opens a quoted field only at the start of
// a field; a doubled quote inside quotes is one quote; unclosed quotes end with the line. Fields
// are neither trimmed nor changed otherwise.
std::vector<std::string> csv_felder(std::string_view zeile);

// The text as a quoted field: a quote, the text with every quote doubled, a quote.
std::string csv_feld(std::string_view text);

// One line of a text and whether a line feed ended it (a last line may have none).
struct Textzeile {
    std::string_view text;
    bool abgeschlossen = true;
};

// The lines of a whole file: byte-order marks at the start removed (any number), a line ends at a
// line feed, a carriage return right before it is dropped (elsewhere it stays). A quoted field is
// never continued on the next line. Nothing after the last line feed gives no line.
std::vector<Textzeile> zerlege_zeilen(std::string_view text);

}  // namespace uebertragen
