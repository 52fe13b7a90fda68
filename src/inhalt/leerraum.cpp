#include "inhalt/leerraum.h"

#include "gemein/text.h"

namespace inhalt {

void verdichte_weiter(Verdichter& v, std::string_view stueck) {
    std::size_t i = 0;
    while (i < stueck.size()) {
        const std::size_t anfang = i;
        const auto byte = static_cast<unsigned char>(stueck[i]);
        char32_t c;
        if (byte < 0x80) {
            c = byte;
            ++i;
        } else {
            // A window of one sequence keeps the decoder's offsets small on long texts.
            std::size_t laenge = 0;
            c = gemein::naechstes_zeichen(stueck.substr(i, 4), laenge);
            i += laenge;
        }
        if (gemein::ist_leerraum(c)) {
            v.luecke = true;
            continue;
        }
        if (v.luecke && !v.text.empty()) {
            v.text += ' ';
            ++v.zeichen;
        }
        v.luecke = false;
        v.text.append(stueck.substr(anfang, i - anfang));
        ++v.zeichen;
    }
}

std::string verdichte_leerraum(std::string_view text) {
    Verdichter v;
    v.text.reserve(text.size());
    verdichte_weiter(v, text);
    return std::move(v.text);
}

}  // namespace inhalt
