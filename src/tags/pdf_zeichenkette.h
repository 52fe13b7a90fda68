#pragma once
// The string forms the appendix is written in.
#include <string>
#include <string_view>

namespace tags {

// A text as a PDF text string: FE FF, then UTF-16 with the high byte first (surrogate pairs
// above U+FFFF). Used for every text, pure ASCII included.
std::string pdf_text(std::string_view utf8);

// Bytes as a PDF hexadecimal string: "<", two upper-case digits per byte, ">".
std::string als_hex(std::string_view bytes);

}  // namespace tags
