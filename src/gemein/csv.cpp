/*
 * Prepares texts for CSV fields by finding or blanking line breaks and defusing formulas.
 */
#include "gemein/csv.h"

namespace gemein {

bool hat_zeilenumbruch(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Replaces character by character, so "\r\n" becomes two blanks.
std::string ohne_zeilenumbrueche(std::string_view text) {
    std::string ergebnis(text);
    for (char& c : ergebnis)
        if (c == '\n' || c == '\r') c = ' ';
    return ergebnis;
}

// "=1+2" becomes "'=1+2"; empty text stays empty.
std::string ohne_formel(std::string text) {
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) text.insert(0, 1, '\'');
    return text;
}

}  // namespace gemein
