#pragma once
// Turns any text into a file or folder name that Windows and Linux both accept.
#include <cstddef>
#include <string>
#include <string_view>

namespace dateien {

// Limits in characters (code points) the callers pass.
inline constexpr std::size_t DATEINAME_ZEICHEN = 140;
inline constexpr std::size_t ORDNERNAME_ZEICHEN = 60;

// Bytes a sanitised name may take. File systems allow 255 bytes per name; callers still add
// " (9999)" to make a name free, a dot with an extension of up to 12 bytes, and side files
// append ".schlagwort" or ".uebertrag": 255 - 7 - 13 - 11.
inline constexpr std::size_t NAME_MAX_BYTES = 224;

// Drops what hides or reorders text: direction marks and controls, zero-width spaces, invisible
// operators, soft hyphens, tag characters outside a flag's tag sequence, and a zero-width joiner or
// non-joiner unless it stands between two letters of one script other than Latin, Greek or Cyrillic
// or inside an emoji. Format characters that shape what is shown stay. Then replaces the characters
// " * / : < > ? \ | by "-" and control characters by spaces, collapses white space to single spaces,
// cuts to `limit` characters (and NAME_MAX_BYTES bytes, always at a character boundary), strips
// spaces, "-" and "." at the end and appends "_" to a reserved device name (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9). The result may be empty; it is never "." or "..".
std::string bereinige_name(std::string_view text, std::size_t limit);

// bereinige_name, for a name the system gives a file or folder, which the listings must not skip:
// leading dots and "~$" go with the blanks behind them, and a name that with "." and `endung`
// (none for a folder) would be desktop.ini or thumbs.db gets "_". May be empty.
std::string bereinige_sichtbar(std::string_view text, std::size_t limit, std::string_view endung = {});

}  // namespace dateien
