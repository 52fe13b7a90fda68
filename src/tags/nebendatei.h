#pragma once
// Reading the PDF whole and replacing it through a checked side file.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "gemein/resultat.h"

namespace tags {

// Brief.pdf and Brief.PDF give Brief.pdf.schlagwort.
std::filesystem::path nebendatei_pfad(const std::filesystem::path& pdf);

// The whole file, with room for `reserve` more bytes behind it. Error: "lesen: {}".
gemein::Resultat<std::string> lies_ganz(const std::filesystem::path& pfad, std::size_t reserve);

// "schreiben: {}" with the system's error text.
std::string fehler_schreiben(const std::error_code& fehler);

// Writes `neu` into a new side file, proves it against `neu` and proves that the PDF still holds
// exactly the first `alt_groesse` bytes of `neu`, gives it the PDF's permissions, owner and
// modification time, and renames it over the PDF. The side file stays locked (flock) until then;
// one left by an interrupted write is replaced, one that is locked or holds other bytes stays.
gemein::Erfolg ersetze_ueber_nebendatei(const std::filesystem::path& pfad, std::string_view neu,
                                        std::size_t alt_groesse);

}  // namespace tags
