#pragma once
// Collapsing of Unicode white space, shared by every text source.
#include <string>
#include <string_view>

namespace inhalt {

// Splits at every White_Space character, drops empty pieces and joins them with one blank.
std::string verdichte_leerraum(std::string_view text);

}  // namespace inhalt
