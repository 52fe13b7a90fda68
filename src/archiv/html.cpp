/*
 * Escapes text for HTML and path parts for URLs byte by byte, without decoding UTF-8:
 * html_maskiere passes multi-byte characters through, while url_teile has them percent-encoded.
 */
#include "archiv/html.h"

namespace archiv {

// A single pass over the input, so the "&" of an inserted entity is not escaped again.
std::string html_maskiere(std::string_view text) {
    std::string ergebnis;
    ergebnis.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': ergebnis += "&amp;"; break;
            case '<': ergebnis += "&lt;"; break;
            case '>': ergebnis += "&gt;"; break;
            case '"': ergebnis += "&quot;"; break;
            default: ergebnis += c;
        }
    }
    return ergebnis;
}

namespace {

bool bleibt(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string kodiere(std::string_view teil) {
    static const char ziffern[] = "0123456789ABCDEF";
    std::string ergebnis;
    ergebnis.reserve(teil.size());
    for (const char z : teil) {
        // Unsigned, or a byte above 7F could give a negative index into ziffern; "ä" in UTF-8
        // becomes "%C3%A4".
        const auto c = static_cast<unsigned char>(z);
        if (bleibt(c)) {
            ergebnis += z;
        } else {
            ergebnis += '%';
            ergebnis += ziffern[c >> 4];
            ergebnis += ziffern[c & 0x0F];
        }
    }
    return ergebnis;
}

}  // namespace

std::vector<std::string> url_teile(std::string_view relativ) {
    std::vector<std::string> teile;
    for (;;) {
        const std::size_t trenner = relativ.find('/');
        // Split before encoding, since kodiere would turn "/" into "%2F"; without a separator,
        // npos takes the rest.
        teile.push_back(kodiere(relativ.substr(0, trenner)));
        if (trenner == std::string_view::npos) return teile;
        relativ.remove_prefix(trenner + 1);
    }
}

}  // namespace archiv
