#pragma once
// Collapsing of Unicode white space, shared by every text source.
#include <cstddef>
#include <string>
#include <string_view>

namespace inhalt {

// The code point at i, advancing i past it; U+FFFD for a broken sequence. ASCII needs no decoder.
char32_t zeichen_bei(std::string_view text, std::size_t& i);

// Splits at every White_Space character, drops empty pieces and joins them with one blank.
std::string verdichte_leerraum(std::string_view text);

// The same for text that arrives in pieces, each made of whole UTF-8 sequences:
// after all pieces, `text` equals verdichte_leerraum of their concatenation.
struct Verdichter {
    std::string text;
    std::size_t zeichen = 0;  // code points in text
    bool luecke = false;      // white space seen since the last piece of text
};
void verdichte_weiter(Verdichter& verdichter, std::string_view stueck);

}  // namespace inhalt
