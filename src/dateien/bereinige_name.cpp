#include "dateien/bereinige_name.h"

#include <string>

#include <unicode/uchar.h>

#include "dateien/auflisten.h"
#include "gemein/text.h"

namespace dateien {

namespace {

char32_t ersetze(char32_t c) {
    switch (c) {
        case U'"': case U'*': case U'/': case U':': case U'<': case U'>': case U'?': case U'\\': case U'|':
            return U'-';
        default:
            return c < 0x21 ? U' ' : c;
    }
}

inline constexpr char32_t VERBINDER = 0x200D;  // zero-width joiner

bool ist_bildzeichen(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC); }

// A joiner between two pictographs (the one before may carry its variation selector or skin tone)
// makes them one emoji; anywhere else it is as invisible as the other format characters.
bool verbindet_bildzeichen(char32_t vorher, std::string_view rest) {
    if (rest.empty()) return false;
    if (!ist_bildzeichen(vorher) && vorher != 0xFE0F &&
        !u_hasBinaryProperty(static_cast<UChar32>(vorher), UCHAR_EMOJI_MODIFIER))
        return false;
    std::size_t i = 0;
    return ist_bildzeichen(gemein::naechstes_zeichen(rest, i));
}

// Format characters show nothing, and the bidirectional controls among them reorder what is shown:
// "\u202Egnp.exe" reads "exe.png". A name keeps none of them but the joiners of emoji.
// `vorher` is the character the name ends in so far, a space for a gap.
bool faellt_weg(char32_t c, char32_t vorher, std::string_view rest) {
    if (u_charType(static_cast<UChar32>(c)) != U_FORMAT_CHAR) return false;
    return c != VERBINDER || !verbindet_bildzeichen(vorher, rest);
}

// Drops format characters, replaces, then collapses every run of white space into one space,
// without one at either end.
std::u32string ersetze_und_verdichte(std::string_view text) {
    std::u32string aus;
    bool luecke = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t roh = gemein::naechstes_zeichen(text, i);
        if (faellt_weg(roh, luecke || aus.empty() ? U' ' : aus.back(), text.substr(i))) continue;
        const char32_t c = ersetze(roh);
        if (gemein::ist_leerraum(c)) {
            luecke = !aus.empty();
            continue;
        }
        if (luecke) aus.push_back(U' ');
        luecke = false;
        aus.push_back(c);
    }
    return aus;
}

std::size_t utf8_laenge(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

char32_t gross(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

bool ist_reserviert(const std::u32string& name) {
    std::u32string g;
    for (char32_t c : name) g.push_back(gross(c));
    if (g == U"CON" || g == U"PRN" || g == U"AUX" || g == U"NUL") return true;
    return g.size() == 4 && (g.starts_with(U"COM") || g.starts_with(U"LPT")) && g[3] >= U'0' && g[3] <= U'9';
}

}  // namespace

std::string bereinige_name(std::string_view text, std::size_t limit) {
    std::u32string name = ersetze_und_verdichte(text);
    if (name.size() > limit) name.resize(limit);

    std::size_t bytes = 0;
    for (std::size_t k = 0; k < name.size(); ++k) {
        bytes += utf8_laenge(name[k]);
        if (bytes > NAME_MAX_BYTES) {
            name.resize(k);
            break;
        }
    }

    // A joiner the cut left at the end joins nothing.
    while (!name.empty() &&
           (name.back() == U' ' || name.back() == U'-' || name.back() == U'.' || name.back() == VERBINDER))
        name.pop_back();
    if (ist_reserviert(name)) name.push_back(U'_');

    std::string aus;
    for (char32_t c : name) gemein::haenge_an(aus, c);
    return aus;
}

std::string bereinige_sichtbar(std::string_view text, std::size_t limit, std::string_view endung) {
    std::string name = bereinige_name(text, limit);
    while (name.starts_with('.') || name.starts_with("~$")) {
        std::size_t i = 0;
        while (i < name.size() && (name[i] == '.' || name[i] == ' ' || name.compare(i, 2, "~$") == 0))
            i += name[i] == '~' ? 2 : 1;
        name = bereinige_name(std::string_view(name).substr(i), limit);
    }
    const std::string ganz = endung.empty() ? name : name + "." + std::string(endung);
    if (!name.empty() && wird_uebergangen(ganz)) name += '_';
    return name;
}

}  // namespace dateien
