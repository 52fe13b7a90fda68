#pragma once
// Unicode helpers on UTF-8 texts: white space by the Unicode White_Space set,
// code-point counts, lossy decoding and full lower-casing.
#include <cstddef>
#include <string>
#include <string_view>

namespace gemein {

// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool ist_leerraum(char32_t c);

// Removes Unicode white space at both ends.
std::string trimme(std::string_view s);
std::string trimme_anfang(std::string_view s);
std::string trimme_ende(std::string_view s);

// True when every byte sequence is well-formed UTF-8.
bool ist_utf8(std::string_view bytes);

// Decodes as UTF-8, each ill-formed sequence becoming U+FFFD (as the WHATWG decoder does).
std::string utf8_verlustbehaftet(std::string_view bytes);

// Number of code points of valid UTF-8.
std::size_t zeichenzahl(std::string_view s);

// The first n code points.
std::string erste_zeichen(std::string_view s, std::size_t n);

// Full Unicode lower-casing (ß stays, İ becomes i̇ and so on), locale-independent.
std::string klein(std::string_view s);

// ASCII A-Z lowered, everything else unchanged.
std::string ascii_klein(std::string_view s);

// Decodes one code point at position i of valid UTF-8 and advances i; U+FFFD on a broken sequence.
char32_t naechstes_zeichen(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of c.
void haenge_an(std::string& ziel, char32_t c);

}  // namespace gemein
