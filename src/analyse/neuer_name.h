#pragma once
// The file name of the scheme "JJJJ-MM-TT Art Thema Absender Personen" for an analysed document.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analyse/records.h"

namespace analyse {

// Stands for a date that is unknown or unusable.
inline constexpr const char* PLATZHALTER_DATUM = "XXXX-XX-XX";

// Date, kind ("Sammelscan" for a bulk scan), topic (with "{n} Seiten" for a bulk scan), sender
// with "-" for spaces, persons joined by "-"; empty parts left out, the rest joined by one space
// and sanitised for 140 characters. Without extension. Never empty and never a hidden name:
// a date that sanitises to nothing or to a leading "." is replaced by the placeholder.
std::string neuer_name(const Info& info, std::optional<std::uint64_t> seiten);

// neuer_name with "." and the extension when there is one. A name that with it would be one the
// listings skip (the date "desktop" on an .ini file) gets "_" before the extension.
std::string neuer_dateiname(const Info& info, std::optional<std::uint64_t> seiten, std::string_view endung);

}  // namespace analyse
