#pragma once
// Reading the user's files without ever modifying them and without unbounded allocations. A file
// the system cannot open or read gives its error marked voruebergehend: it says nothing about the
// document, which may be readable again later (a disk back, a permission mended).
#include <cstdint>
#include <filesystem>
#include <string>

#include "gemein/resultat.h"

namespace inhalt {

// Opens for reading without blocking on special files; a folder is refused as such.
// The result is a file descriptor the caller closes, or the system's error text.
gemein::Resultat<int> oeffne_lesend(const std::filesystem::path& pfad);

// Size of the file, or the system's error text.
gemein::Resultat<std::uint64_t> dateigroesse(const std::filesystem::path& pfad);

// Reads from the start of the file at most grenze bytes; the caller sees by the length whether it stopped there.
gemein::Resultat<std::string> lies_hoechstens(const std::filesystem::path& pfad, std::uint64_t grenze);

}  // namespace inhalt
