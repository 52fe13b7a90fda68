/*
 * Decodes, checks, trims and lower-cases UTF-8 text, with ICU doing the decoding and case mapping.
 * naechstes_zeichen is the common step: trimming, prefix cutting and lossy decoding walk a string
 * with it, and haenge_an writes code points back. The functions keep no state, and those that
 * return text return a new string, leaving the input as it was.
 */
#include "gemein/text.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace gemein {

bool ist_leerraum(char32_t c) {
    switch (c) {
        case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
    }
}

// An ill-formed sequence yields U+FFFD and still moves i forward, so loops over broken input end.
// The caller must ensure i < s.size(), since U8_NEXT reads a byte without checking first.
char32_t naechstes_zeichen(std::string_view s, std::size_t& i) {
    int32_t pos = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
    i = static_cast<std::size_t>(pos);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

void haenge_an(std::string& ziel, char32_t c) {
    char puffer[4];
    int32_t laenge = 0;
    UBool fehler = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(puffer), laenge, 4, static_cast<UChar32>(c), fehler);
    // Surrogates and values above U+10FFFF have no UTF-8 form; they are written as the three bytes
    // of U+FFFD.
    if (fehler) {
        ziel += "\xEF\xBF\xBD";
        return;
    }
    ziel.append(puffer, static_cast<std::size_t>(laenge));
}

std::string trimme_anfang(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t naechste = i;
        if (!ist_leerraum(naechstes_zeichen(s, naechste))) break;
        i = naechste;
    }
    return std::string(s.substr(i));
}

std::string trimme_ende(std::string_view s) {
    std::size_t ende = 0;  // end of the last non-white code point
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = naechstes_zeichen(s, i);
        if (!ist_leerraum(c)) ende = i;
    }
    return std::string(s.substr(0, ende));
}

// The temporary from trimme_anfang lives until the full expression ends, so the view that
// trimme_ende reads stays valid.
std::string trimme(std::string_view s) { return trimme_ende(trimme_anfang(s)); }

bool ist_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto n = static_cast<int64_t>(bytes.size());
    int64_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {  // fast path for ASCII
            ++i;
            continue;
        }
        // U8_NEXT takes int32 offsets; walk in windows so inputs beyond 2 GiB stay correct.
        int32_t pos = 0;
        // Eight bytes always hold a whole sequence, which has at most four; only at the true end
        // can one be cut short, and then it is ill-formed.
        const int32_t rest = static_cast<int32_t>(std::min<int64_t>(n - i, 8));
        UChar32 c;
        U8_NEXT(p + i, pos, rest, c);
        if (c < 0) return false;
        i += pos;
    }
    return true;
}

std::string utf8_verlustbehaftet(std::string_view bytes) {
    if (ist_utf8(bytes)) return std::string(bytes);
    std::string aus;
    aus.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) haenge_an(aus, naechstes_zeichen(bytes, i));
    return aus;
}

std::size_t zeichenzahl(std::string_view s) {
    std::size_t n = 0;
    // Counts each byte that is not a continuation byte (10xxxxxx): "aä€" has 1 + 2 + 3 bytes and
    // gives 3.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string erste_zeichen(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) naechstes_zeichen(s, i);
    return std::string(s.substr(0, i));
}

// The byte length may change: İ takes two bytes, its lower-case form three.
std::string klein(std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string aus;
    u.toUTF8String(aus);
    return aus;
}

std::string ascii_klein(std::string_view s) {
    std::string aus(s);
    // Bytes of multi-byte sequences are 0x80 or above, so they never match A-Z.
    for (char& c : aus)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return aus;
}

}  // namespace gemein
