/*
 * Recovers the source folder of an archive from the opening line of its structure text, giving
 * nothing at the first condition that does not hold.
 */
#include "uebertragen/altes_archiv.h"

#include <string_view>

#include "gemein/text.h"
#include "uebertragen/bericht.h"
#include "uebertragen/datei.h"

namespace uebertragen {

std::optional<std::filesystem::path> altes_archiv(const std::filesystem::path& neues_archiv) {
    const auto text = lies_datei(neues_archiv / STRUKTUR_DATEI);
    if (!text || !gemein::ist_utf8(*text)) return std::nullopt;
    std::string_view zeile = *text;
    // Without a line break find gives npos, and substr then keeps the whole text as the line.
    zeile = zeile.substr(0, zeile.find('\n'));
    if (zeile.ends_with('\r')) zeile.remove_suffix(1);
    constexpr std::string_view ANFANG = "Neu geordnet aus: ";
    if (!zeile.starts_with(ANFANG)) return std::nullopt;
    const std::string pfad = gemein::trimme(zeile.substr(ANFANG.size()));
    if (pfad.empty()) return std::nullopt;
    return std::filesystem::path(pfad);
}

}  // namespace uebertragen
