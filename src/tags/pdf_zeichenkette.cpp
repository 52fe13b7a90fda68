/*
 * Builds the two string encodings of the appendix: text becomes UTF-16 behind a byte order mark,
 * and bytes become hexadecimal digits.
 */
#include "tags/pdf_zeichenkette.h"

#include "gemein/text.h"

namespace tags {

namespace {
void haenge_einheit_an(std::string& ziel, char32_t einheit) {
    ziel += static_cast<char>((einheit >> 8) & 0xFF);
    ziel += static_cast<char>(einheit & 0xFF);
}
}  // namespace

std::string pdf_text(std::string_view utf8) {
    std::string aus = "\xFE\xFF";
    aus.reserve(2 + utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = gemein::naechstes_zeichen(utf8, i);
        if (c > 0xFFFF) {
            // U+1F600 gives v = F600, so the units are D83D and DE00, written as D8 3D DE 00.
            const char32_t v = c - 0x10000;
            haenge_einheit_an(aus, 0xD800 + (v >> 10));
            haenge_einheit_an(aus, 0xDC00 + (v & 0x3FF));
        } else {
            haenge_einheit_an(aus, c);
        }
    }
    return aus;
}

std::string als_hex(std::string_view bytes) {
    static constexpr char ZIFFERN[] = "0123456789ABCDEF";
    std::string aus;
    aus.reserve(bytes.size() * 2 + 2);
    aus += '<';
    for (const char b : bytes) {
        // Where char is signed, a byte such as FE would be negative and index before the table.
        const auto u = static_cast<unsigned char>(b);
        aus += ZIFFERN[u >> 4];
        aus += ZIFFERN[u & 0x0F];
    }
    aus += '>';
    return aus;
}

}  // namespace tags
