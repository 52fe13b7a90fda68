#pragma once
// The two PDF libraries behind content extraction: qpdf counts and reduces pages, poppler reads
// the text layer. Every fault inside them ends here as "not loaded", "no text" or "no subset".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPDF;

namespace inhalt {

// The PDF's bytes when the file was read whole, else only its path (large files stay on disk).
struct PdfQuelle {
    const std::string* bytes = nullptr;
    std::filesystem::path pfad;
};

struct GeladenesPdf {
    std::shared_ptr<QPDF> dokument;
    std::uint64_t seiten = 0;  // pages of the page tree
};

// Loads with the object library; nothing when it fails in any way.
std::optional<GeladenesPdf> lade_pdf(const PdfQuelle& quelle);

// The text of each page in page order, UTF-8; empty when extraction fails in any way.
std::vector<std::string> seitentexte(const PdfQuelle& quelle);

// Keeps only the given pages (1-based, ascending), drops whatever still led to the others and saves
// the whole document into memory. Nothing when that fails or the copy would have grenze bytes or
// more. The document is changed.
std::optional<std::string> speichere_seiten(GeladenesPdf& pdf, const std::vector<std::uint64_t>& behalten,
                                           std::uint64_t grenze);

}  // namespace inhalt
