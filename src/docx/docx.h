#pragma once
// Plain text of a Word document (.docx) for a request to Claude.
#include <filesystem>
#include <string>
#include <string_view>

#include "gemein/resultat.h"

namespace docx {

// The collapsed text of word/document.xml (possibly empty) or the user's error text.
gemein::Resultat<std::string> lies_text(const std::filesystem::path& pfad);

// The walk over the main document part: text elements taken as they are, paragraph and row ends,
// line breaks and tabs as blanks, the five XML entities decoded, white space collapsed.
// Linear in the length of the XML, whatever it holds.
std::string text_aus_dokument(std::string_view xml);

}  // namespace docx
