#pragma once
// The appended revision: the new information dictionary, a cross-reference section of the kind the
// file's last one is, and a trailer that continues the previous revision.
#include "tags/info_woerterbuch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gemein/resultat.h"

namespace tags {

enum class QuerverweisArt {
    Tabelle,  // classic "xref" table (also a hybrid file's table with /XRefStm)
    Strom,    // cross-reference stream
};

// Offsets written in a file count from its header (kopf_offset), positions in its bytes from 0.
struct LetzterAbschnitt {
    std::size_t kopf = 0;                 // position of the header
    std::size_t offset = 0;               // the offset "startxref" gives
    QuerverweisArt art = QuerverweisArt::Tabelle;
    std::size_t trailer_woerterbuch = 0;  // position of the "<<" of its trailer dictionary
};

// The section the file's final "startxref" points to. Error: a short technical text.
gemein::Resultat<LetzterAbschnitt> letzter_abschnitt(std::string_view bytes);

// The highest object number the document uses.
int hoechste_objektnummer(QPDF& pdf);

struct Nachtrag {
    std::string bytes;             // appended right behind the earlier bytes
    QPDFObjGen info;               // the new revision of the information dictionary
    std::size_t info_offset = 0;   // offset of its "n g obj", as the cross-reference data gives it
    std::optional<QPDFObjGen> strom;  // the cross-reference stream object, when one is written
    std::size_t strom_offset = 0;     // likewise
};

// Builds the revision for a document `pdf` loaded from `alt`, writing the entries as object `ziel`.
gemein::Resultat<Nachtrag> baue_nachtrag(QPDF& pdf, std::string_view alt, const LetzterAbschnitt& abschnitt,
                                         const std::vector<RohEintrag>& eintraege, QPDFObjGen ziel);

}  // namespace tags
