#include "archiv/ordnerpfad.h"

#include <cstddef>

#include "dateien/auflisten.h"
#include "dateien/bereinige_name.h"
#include "gemein/text.h"

namespace archiv {

namespace {

// Cleans one piece so that the listings of later scans do not skip the folder: a piece that starts
// with dots or "~$" is cleaned again without them and the white space behind them, until it starts
// with neither; a "desktop.ini" or "thumbs.db" gets "_" appended.
std::string ordnername(std::string_view stueck) {
    std::string name = dateien::bereinige_name(stueck, ORDNERNAME_ZEICHEN);
    while (name.starts_with('.') || name.starts_with("~$")) {
        std::size_t i = 0;
        while (i < name.size() && (name[i] == '.' || name[i] == ' ' || name.compare(i, 2, "~$") == 0))
            i += name[i] == '~' ? 2 : 1;
        name = dateien::bereinige_name(std::string_view(name).substr(i), ORDNERNAME_ZEICHEN);
    }
    if (dateien::wird_uebergangen(name)) name += '_';
    return name;
}

}  // namespace

std::string ordnerpfad(std::string_view text) {
    std::string pfad;
    std::size_t ebenen = 0;
    std::size_t anfang = 0;
    while (anfang <= text.size() && ebenen < ORDNEREBENEN) {
        std::size_t ende = text.find_first_of("/\\", anfang);
        if (ende == std::string_view::npos) ende = text.size();
        const std::string name = ordnername(text.substr(anfang, ende - anfang));
        if (!name.empty()) {
            if (!pfad.empty()) pfad += '/';
            pfad += name;
            ++ebenen;
        }
        anfang = ende + 1;
    }
    return pfad;
}

bool vergleiche_klein(std::string_view a, std::string_view b) { return gemein::klein(a) < gemein::klein(b); }

bool gleich_ascii_klein(std::string_view a, std::string_view b) {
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
