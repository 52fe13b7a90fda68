#pragma once
// Loading PDF bytes without repair, counting pages and reading the written entries back.
#include "tags/nachtrag.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tags {

// Loads from bytes the caller keeps alive. qpdf's silent reconstruction of damaged files is off, so
// whatever loads does so through its own cross-reference data. Throws qpdf's exceptions.
std::unique_ptr<QPDF> lade_ohne_reparatur(std::string_view bytes);

// Pages of the page tree. Throws qpdf's exceptions.
std::size_t seitenzahl(QPDF& pdf);

// The kinds of qpdf's warnings so far (taking them out of the document): what each concerns (an
// object, the trailer…) and its message, without the position, so that the same fault read again
// at another place is the same kind.
std::set<std::string> warnungen(QPDF& pdf);

struct Zurueckgelesen {
    std::size_t seiten = 0;
    std::optional<std::string> schlagwoerter;  // bytes of the string objects, none when missing
    std::optional<std::string> betreff;
    std::optional<std::string> vermerk;
    Werte werte;  // every entry of the new dictionary
};

// Reads the new bytes as another reader would: the newest trailer must lead to exactly the objects
// of the revision, at their offsets; no kind of warning may arise that the earlier bytes did not
// give (entries carried over as they stand may repeat theirs). None when anything of that fails.
std::optional<Zurueckgelesen> lies_zurueck(std::string_view neu, const Nachtrag& nachtrag,
                                           const std::set<std::string>& fruehere_warnungen);

}  // namespace tags
