#pragma once
// What the system knows about one analysed document.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace analyse {

// Claude's structured description of a document. Field order is the JSON key order.
struct Info {
    bool erkennbar = false;
    std::string datum;  // "JJJJ-MM-TT", "XX" for an unreadable day or month, empty when unknown
    std::string art;
    std::string thema;
    std::string absender;
    std::vector<std::string> personen;
    std::vector<std::string> schlagwoerter;
    std::string zusammenfassung;
    bool sammelscan = false;
    std::string sicherheit;

    bool operator==(const Info&) const = default;
};

// The stored and reused unit: description, how the content was obtained, page count of a PDF.
struct Ergebnis {
    Info info;
    std::string weg;  // fixed German label, also an identifier in stored results
    std::optional<std::uint64_t> seiten;

    bool operator==(const Ergebnis&) const = default;
};

// The note written into PDFs.
struct Vermerk {
    std::uint8_t v = 1;
    std::string programm;
    Ergebnis ergebnis;

    bool operator==(const Vermerk&) const = default;
};

// "Aktenlotse 2.2.4": product name and program version, as written into notes.
inline constexpr const char* PROGRAMM = "Aktenlotse " AKTENLOTSE_VERSION;

}  // namespace analyse
