/*
 * Walks UTF-8 text by code point and reduces each run of white space to one blank, with the state
 * in a Verdichter so that the text may arrive in pieces.
 */
#include "inhalt/leerraum.h"

#include "gemein/text.h"

namespace inhalt {

char32_t zeichen_bei(std::string_view text, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        ++i;
        return byte;
    }
    // A window of one sequence keeps the decoder's offsets small on long texts.
    std::size_t laenge = 0;
    const char32_t c = gemein::naechstes_zeichen(text.substr(i, 4), laenge);
    i += laenge;
    return c;
}

void verdichte_weiter(Verdichter& v, std::string_view stueck) {
    std::size_t i = 0;
    while (i < stueck.size()) {
        const std::size_t anfang = i;
        const char32_t c = zeichen_bei(stueck, i);
        if (gemein::ist_leerraum(c)) {
            v.luecke = true;
            continue;
        }
        // A gap is written only once more text follows, so no blank stands at either end: " a  b "
        // gives "a b" with zeichen 3.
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
    // A member of a local is not moved implicitly; without std::move the text would be copied.
    return std::move(v.text);
}

}  // namespace inhalt
