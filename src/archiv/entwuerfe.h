#pragma once
// Word drafts that lie beside their PDF under the same name take the PDF's description, and
// later its folder.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "archiv/plan.h"
#include "archiv/zuordnung.h"

namespace archiv {

// Extensions of drafts joined to a PDF.
inline constexpr std::array<std::string_view, 4> ENTWURF_ENDUNGEN = {"docx", "doc", "odt", "rtf"};

// The folder part of rel and the file stem, both lower-cased; the stem without a copy number
// such as " (2)" or "[3]" and with its white space collapsed. Files of one key belong together.
std::string entwurfsschluessel(std::string_view rel);

// In every group of one key that holds a PDF, each draft is linked to the group's first PDF and
// takes a copy of its description. The links, draft id → PDF id.
Entwurfsverweise verbinde_entwuerfe(std::vector<Dokument>& dokumente);

}  // namespace archiv
