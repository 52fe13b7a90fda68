#pragma once
// One entry of a ZIP container (Word, OpenDocument), read whole under a size cap so that a
// ZIP bomb ends in an error instead of an allocation of its unpacked size.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace inhalt {

// No document part of a real file comes close; a bomb stops here.
inline constexpr std::uint64_t ZIP_EINTRAG_GRENZE = 64ull << 20;

struct ZipFehler {
    enum class Schritt { Datei, Archiv, Eintrag, Lesen };
    Schritt schritt;
    std::string meldung;  // the system's message or the ZIP reader's, not translated
    // The system failed to open or read the file (disk error, file gone meanwhile, no permission):
    // nothing is known about the container itself.
    bool voruebergehend = false;
};

std::variant<std::string, ZipFehler> lies_zip_eintrag(const std::filesystem::path& pfad, std::string_view name,
                                                      std::uint64_t grenze = ZIP_EINTRAG_GRENZE);

// The same for an entry that must be UTF-8 text; anything else fails at the reading step.
std::variant<std::string, ZipFehler> lies_zip_text(const std::filesystem::path& pfad, std::string_view name);

}  // namespace inhalt
