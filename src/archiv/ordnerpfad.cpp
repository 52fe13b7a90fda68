/*
 * Builds cleaned folder paths and offers two comparisons that treat case differently: the ordering
 * folds all of Unicode, the equality test only A to Z.
 */
#include "archiv/ordnerpfad.h"

#include <cstddef>

#include "dateien/bereinige_name.h"
#include "gemein/text.h"

namespace archiv {

std::string ordnerpfad(std::string_view text) {
    std::string pfad;
    std::size_t ebenen = 0;
    std::size_t anfang = 0;
    // The start may equal the size, giving one last empty piece after a trailing separator; one
    // further ends the loop before substr could throw.
    while (anfang <= text.size() && ebenen < ORDNEREBENEN) {
        std::size_t ende = text.find_first_of("/\\", anfang);
        if (ende == std::string_view::npos) ende = text.size();
        // Cleaned so that the listings of later scans do not skip the folder.
        const std::string name = dateien::bereinige_sichtbar(text.substr(anfang, ende - anfang), ORDNERNAME_ZEICHEN);
        if (!name.empty()) {
            if (!pfad.empty()) pfad += '/';
            pfad += name;
            // Only kept pieces count as levels: "a//b/c/d" gives "a/b/c".
            ++ebenen;
        }
        anfang = ende + 1;
    }
    return pfad;
}

bool vergleiche_klein(std::string_view a, std::string_view b) { return gemein::klein(a) < gemein::klein(b); }

bool gleich_ascii_klein(std::string_view a, std::string_view b) {
    // Also keeps b[i] within range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace archiv
