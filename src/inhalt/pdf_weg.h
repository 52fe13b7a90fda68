#pragma once
// The decision what Claude gets of a PDF, from what the two libraries found in it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gemein/resultat.h"
#include "inhalt/inhalt.h"
#include "inhalt/pdf.h"

namespace inhalt {

// The loaded document may read its objects from `bytes` until it is gone.
struct PdfBefund {
    std::string bytes;           // the whole file; read only when it has at most KLEIN_BYTES
    std::uint64_t groesse = 0;   // size of the file in bytes
    std::optional<GeladenesPdf> geladen;   // absent when the object library could not load it
    std::vector<std::string> seitentexte;  // empty when text extraction failed
};

// Uses the finding up: the bytes may move into a block and the document may be reduced.
gemein::Resultat<Inhalt> pdf_inhalt(PdfBefund& befund, Texterkennung modus, bool pdf_erzwingen);

}  // namespace inhalt
