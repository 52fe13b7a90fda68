#pragma once
// Files that are part of the program image: fonts, the header banner and the window icons.
#include <cstddef>
#include <span>
#include <string_view>

namespace stil {

// The bytes of one embedded file by its name below assets/ (for instance
// "schriften/Inter-Regular.ttf"); empty for an unknown name. The bytes live as long as the program.
std::span<const unsigned char> eingebettet(std::string_view name);

}  // namespace stil
