#include "inhalt/leerraum.h"

#include "gemein/text.h"

namespace inhalt {

std::string verdichte_leerraum(std::string_view text) {
    std::string ergebnis;
    ergebnis.reserve(text.size());
    bool luecke = false;  // white space seen since the last piece
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t anfang = i;
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t c;
        if (byte < 0x80) {
            c = byte;
            ++i;
        } else {
            c = gemein::naechstes_zeichen(text, i);
        }
        if (gemein::ist_leerraum(c)) {
            luecke = true;
            continue;
        }
        if (luecke && !ergebnis.empty()) ergebnis += ' ';
        luecke = false;
        ergebnis.append(text.substr(anfang, i - anfang));
    }
    return ergebnis;
}

}  // namespace inhalt
