#pragma once
// What Claude gets to see of one document: text, the PDF itself, a reduced PDF with a hint, an
// image, or only the file name, always within fixed size limits.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "claude/inhaltsblock.h"
#include "gemein/resultat.h"
#include "inhalt/leerraum.h"

namespace inhalt {

// Text recognition mode chosen on the rename and archive screens.
enum class Texterkennung : std::uint8_t { NurWoNoetig = 0, Immer = 1, Nie = 2 };

// "Nur wo nötig", "Immer", "Nie".
const char* bezeichnung(Texterkennung texterkennung);

// How the content was obtained; fixed German texts that also identify the way in stored results.
inline constexpr std::string_view WEG_TEXTEBENE = "Textebene";
inline constexpr std::string_view WEG_TEXTEBENE_AUSZUG = "Textebene (Auszug)";
inline constexpr std::string_view WEG_PDF = "Claude liest PDF";
inline constexpr std::string_view WEG_PDF_AUSZUG = "Claude liest PDF (Auszug)";
inline constexpr std::string_view WEG_WORD = "Word-Text";
inline constexpr std::string_view WEG_TEXT = "Text";
inline constexpr std::string_view WEG_BILD = "Bild";
inline constexpr std::string_view WEG_NUR_NAME = "nur Dateiname";

inline constexpr std::uint64_t BILD_GRENZE = 5ull << 20;              // image sent up to this size
inline constexpr std::uint64_t KLEIN_SEITEN = 40;                     // a small PDF has at most this many pages
inline constexpr std::uint64_t KLEIN_BYTES = 20ull << 20;             // ... and at most this many bytes
inline constexpr std::uint64_t AUSZUG_PDF_GRENZE = 24ull << 20;       // a reduced PDF must stay below this
inline constexpr std::size_t TEXT_ZEICHEN = 60000;                    // characters of a text sent whole
inline constexpr std::size_t AUSZUG_SEITENZEICHEN = 1500;             // characters of one excerpt page
inline constexpr std::size_t NIE_MINDESTZEICHEN = 40;                 // unusable layer still sent in mode Nie
inline constexpr std::size_t SIGNATUR_SPAETESTENS = 1023;             // last offset where "%PDF-" may begin

struct Inhalt {
    std::optional<std::uint64_t> seiten;        // pages of a loaded PDF; absent otherwise
    std::vector<claude::Inhaltsblock> bloecke;  // in sending order; empty when only the name is sent
    std::string weg;                            // one of the WEG_ labels
    bool auszug = false;                        // only a part of the document is sent
    bool nichts_lesbar = false;                 // no content at all: the request carries the name only

    bool operator==(const Inhalt&) const = default;
};

// Reads the file only; nothing is written. pdf_erzwingen sends the PDF itself whatever the mode.
gemein::Resultat<Inhalt> lies_inhalt(const std::filesystem::path& pfad, Texterkennung texterkennung,
                                     bool pdf_erzwingen);

// Whether a collapsed text layer is good enough to stand in for the PDF.
bool textebene_brauchbar(std::string_view text);

// Pages 1, 2, 3, n/4, n/2, 3n/4, n-1 and n, within 1..n, ascending and without repeats (n >= 1).
std::vector<std::uint64_t> auszugsseiten(std::uint64_t n);

// The excerpt of a long document: a hint line, then the chosen pages under their headings.
std::string auszug(const std::vector<std::string>& seitentexte);

// No blocks: Claude gets only name, folder and page count. Only PDFs keep a page count here.
Inhalt nur_name(std::optional<std::uint64_t> seiten = std::nullopt);

// One text block of the collapsed text, cut to TEXT_ZEICHEN; the name only when nothing is left.
Inhalt textinhalt(std::string_view text, std::string_view weg);

}  // namespace inhalt
