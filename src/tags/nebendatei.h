#pragma once
// Reading the PDF whole and replacing it through a checked side file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "dateien/deskriptor.h"
#include "gemein/resultat.h"

namespace tags {

// The side file of the keyword writer; the transfer appends with "pdf.uebertrag", the undo cuts
// back with "pdf.zurueck".
inline constexpr std::string_view SCHLAGWORT_ENDUNG = "pdf.schlagwort";

// The file's extension replaced by the side file's: Brief.pdf and Brief.PDF give
// Brief.pdf.schlagwort; a name without extension gets a dot and the ending.
std::filesystem::path nebendatei_pfad(const std::filesystem::path& datei, std::string_view endung = SCHLAGWORT_ENDUNG);

// The whole file, with room for `reserve` more bytes behind it. Error: "lesen: {}".
gemein::Resultat<std::string> lies_ganz(const std::filesystem::path& pfad, std::size_t reserve);

// Removes a side file that an interrupted earlier write of this file left: its bytes are a prefix
// of `bisher` (the file's bytes now) or begin with all of them, and no writer holds its lock. True
// when it was removed; any other file of that name belongs to someone else and stays.
bool entferne_eigenen_rest(const std::filesystem::path& nebendatei, std::string_view bisher);

// "schreiben: {}" with the system's error text.
std::string fehler_schreiben(const std::error_code& fehler);

// Writes `neu` into a new side file (the file's extension replaced by `endung`), proves it
// against `neu` and proves that the file still holds exactly `bisher`, gives it the file's
// permissions, owner, user attributes, access control list and modification time, and renames it
// over the file. The side file stays
// locked (flock) until then; one left by an interrupted write (a prefix of `bisher`, or beginning
// with all of it) is replaced, one that is locked or holds other bytes stays. A side file that does
// not read back as written: "Nebendatei fehlerhaft – nichts verändert". A modification time that
// did not stick comes back as zeit_verloren, attributes the side file did not take as
// attribute_verloren; the file is replaced all the same.
gemein::Resultat<dateien::Geschrieben> ersetze_ueber_nebendatei(const std::filesystem::path& pfad, std::string_view neu,
                                                                std::string_view bisher, std::string_view endung);

// The keyword writer's form: `neu` is the PDF's bytes with an update behind its first
// `alt_groesse` bytes. A side file that does not read back as written: "Prüfung fehlgeschlagen:
// Nebendatei fehlerhaft".
gemein::Resultat<dateien::Geschrieben> ersetze_ueber_nebendatei(const std::filesystem::path& pfad, std::string_view neu,
                                                                std::size_t alt_groesse);

// The warning of a written file whose modification time did not stick: "Änderungszeit nicht
// erhalten: …". The jobs send it as a line of kind Warnung.
std::string zeit_verloren();

// The warning of a replaced file, what it did not keep: the modification time (zeit_verloren) and
// "Erweiterte Attribute nicht erhalten: user.a, …", joined by "; "; empty when it kept all. The
// jobs send it as a line of kind Warnung.
std::string warnung(const dateien::Geschrieben& geschrieben);

}  // namespace tags
