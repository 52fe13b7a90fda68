#pragma once
// Writing JSON strings the way every file of the data folder has them.
#include <string>
#include <string_view>

namespace jsonwert {

// Appends the text as a JSON string: quotation mark, backslash and control characters escaped
// (\b \t \n \f \r, else \u00xx), everything else as raw UTF-8; invalid UTF-8 becomes U+FFFD.
void schreibe_text(std::string_view text, std::string& aus);

}  // namespace jsonwert
