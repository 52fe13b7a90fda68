/*
 * Derives text from the final component of a path: letzte_komponente picks the component, and the
 * result is converted to UTF-8. The document test goes through endung, so Brief.PDF counts and
 * .pdf alone does not.
 */
#include "dateien/dateiname.h"

#include "dateien/pfadteile.h"
#include "gemein/text.h"

namespace dateien {

std::string endung(const std::filesystem::path& pfad) {
    auto name = letzte_komponente(pfad.native());
    if (!name) return "";
    // The view points into pfad's own string, so it is valid only while pfad lives.
    const std::size_t punkt = name->rfind('.');
    if (punkt == std::string_view::npos || punkt == 0) return "";
    return gemein::ascii_klein(gemein::utf8_verlustbehaftet(name->substr(punkt + 1)));
}

std::string dateiname(const std::filesystem::path& pfad) {
    auto name = letzte_komponente(pfad.native());
    return name ? gemein::utf8_verlustbehaftet(*name) : std::string();
}

bool ist_dokument(const std::filesystem::path& pfad) {
    const std::string e = endung(pfad);
    return e == "pdf" || e == "jpg" || e == "jpeg" || e == "png" || e == "docx";
}

}  // namespace dateien
