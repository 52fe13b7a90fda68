#include "dateien/bereinige_name.h"

#include <optional>
#include <string>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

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

inline constexpr char32_t NICHTVERBINDER = 0x200C;  // zero-width non-joiner
inline constexpr char32_t VERBINDER = 0x200D;       // zero-width joiner
inline constexpr char32_t SCHWARZE_FAHNE = 0x1F3F4;
inline constexpr char32_t TAG_ENDE = 0xE007F;  // cancel tag

bool ist_verbinder(char32_t c) { return c == NICHTVERBINDER || c == VERBINDER; }
bool ist_tag(char32_t c) { return c == 0xE0001 || (c >= 0xE0020 && c <= TAG_ENDE); }
bool ist_tagbuchstabe(char32_t c) { return c >= 0xE0020 && c < TAG_ENDE; }

// Direction marks and controls reorder what a file manager shows ("\u202Egnp.exe" reads "exe.png");
// zero-width spaces, invisible operators, the byte-order mark and the soft hyphen show nothing.
bool verbirgt_oder_ordnet_um(char32_t c) {
    return c == 0x00AD || c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool ist_bildzeichen(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC); }

// A joiner between two pictographs (the one before may carry its variation selector or skin tone)
// makes them one emoji.
bool verbindet_bildzeichen(char32_t vorher, char32_t nachher) {
    if (!ist_bildzeichen(vorher) && vorher != 0xFE0F &&
        !u_hasBinaryProperty(static_cast<UChar32>(vorher), UCHAR_EMOJI_MODIFIER))
        return false;
    return ist_bildzeichen(nachher);
}

// Latin, Greek and Cyrillic letters look the same with or without a joiner between them, so there
// a joiner only hides something; in Arabic or the Indic scripts it chooses the shapes of the letters.
bool formt_schrift(UScriptCode s) {
    return s != USCRIPT_COMMON && s != USCRIPT_INHERITED && s != USCRIPT_LATIN && s != USCRIPT_GREEK &&
           s != USCRIPT_CYRILLIC;
}

bool gleiche_schrift(char32_t a, char32_t b) {
    UScriptCode schriften[64];
    UErrorCode fehler = U_ZERO_ERROR;
    const int32_t n = uscript_getScriptExtensions(static_cast<UChar32>(a), schriften, 64, &fehler);
    if (U_FAILURE(fehler)) return false;
    for (int32_t k = 0; k < n; ++k)
        if (formt_schrift(schriften[k]) && uscript_hasScript(static_cast<UChar32>(b), schriften[k])) return true;
    return false;
}

// `davor` is the name so far, empty after a gap; `nachher` the character that follows the joiner.
bool verbindet(char32_t joiner, std::u32string_view davor, std::optional<char32_t> nachher) {
    if (davor.empty() || !nachher) return false;
    if (joiner == VERBINDER && verbindet_bildzeichen(davor.back(), *nachher)) return true;
    // A mark of no script of its own (an accent such as U+0301) counts as the letter it sits on.
    std::size_t k = davor.size();
    while (k > 1 && uscript_hasScript(static_cast<UChar32>(davor[k - 1]), USCRIPT_INHERITED)) --k;
    return gleiche_schrift(davor[k - 1], *nachher);
}

// U+1F3F4 followed by tag letters and the cancel tag is a region's flag (England: "gbeng").
bool beginnt_tagfolge(std::string_view rest) {
    std::size_t i = 0, buchstaben = 0;
    while (i < rest.size()) {
        const char32_t c = gemein::naechstes_zeichen(rest, i);
        if (c == TAG_ENDE) return buchstaben > 0;
        if (!ist_tagbuchstabe(c)) return false;
        ++buchstaben;
    }
    return false;
}

std::optional<char32_t> erstes_zeichen(std::string_view rest) {
    if (rest.empty()) return std::nullopt;
    std::size_t i = 0;
    return gemein::naechstes_zeichen(rest, i);
}

// Drops what hides or reorders text, replaces, then collapses every run of white space into one
// space, without one at either end. Format characters that shape what is shown stay: the joiners
// of a script and of emoji, the signs that span the digits after them (U+0600), a flag's tags.
std::u32string ersetze_und_verdichte(std::string_view text) {
    std::u32string aus;
    bool luecke = false;
    bool in_tagfolge = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t roh = gemein::naechstes_zeichen(text, i);
        if (verbirgt_oder_ordnet_um(roh)) continue;
        if (ist_tag(roh)) {
            if (!in_tagfolge) continue;
            in_tagfolge = roh != TAG_ENDE;
        } else if (ist_verbinder(roh)) {
            const std::u32string_view davor = luecke ? std::u32string_view{} : std::u32string_view(aus);
            if (!verbindet(roh, davor, erstes_zeichen(text.substr(i)))) continue;
        } else if (roh == SCHWARZE_FAHNE) {
            in_tagfolge = beginnt_tagfolge(text.substr(i));
        }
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

    // A joiner the cut left at the end joins nothing, and a flag it cut short has no cancel tag.
    while (!name.empty() && (name.back() == U' ' || name.back() == U'-' || name.back() == U'.' ||
                             ist_verbinder(name.back()) || ist_tagbuchstabe(name.back())))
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
