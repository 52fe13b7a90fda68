#pragma once
// Reading the report of a new archive: which copy was made of which original.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gemein/resultat.h"
#include "uebertragen/csv.h"
#include "uebertragen/records.h"

namespace uebertragen {

// The two files of a new archive that the transfer reads: the report and the structure text.
inline constexpr const char* BERICHT_DATEI = "_Aktenlotse-Bericht.csv";
inline constexpr const char* STRUKTUR_DATEI = "_Ordnerstruktur.txt";

// True when every "/"-separated piece is a plain name: none is empty (no leading, doubled or
// trailing "/"), ".", ".." or holds a NUL byte. Only such a path stays inside the folder it is
// joined to.
bool ist_sicherer_relativer_pfad(std::string_view relativ);

// From the line at `pos` on (the lines after the header), the next row with at least three fields
// whose status is exactly "kopiert" and whose two paths are safe; `pos` ends behind it. Every
// other line is passed over. None at the end.
std::optional<Zuordnung> naechste_zuordnung(const std::vector<Textzeile>& zeilen, std::size_t& pos);

// The copied rows of the report in the new archive, in report order. Errors: the report is
// missing, unreadable or not UTF-8; its header does not begin with "Neuer Pfad;Alter Pfad"; it
// has no copied row.
gemein::Resultat<std::vector<Zuordnung>> lies_bericht(const std::filesystem::path& neues_archiv);

// The copy of a row in the new archive. "/" alone separates, a backslash is a character of the
// name; but a path without any "/" that names nothing there and whose pieces split at "\" do name
// an entry is read that way, as reports made on Windows wrote "Neuer Pfad".
std::filesystem::path kopie_pfad(const std::filesystem::path& neues_archiv, const std::string& neu);

}  // namespace uebertragen
