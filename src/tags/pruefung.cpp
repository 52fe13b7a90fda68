/*
 * Opens PDF bytes with qpdf and decides whether an appended revision reads back as planned. The
 * loader keeps recovery off, so a broken offset shows as a failure. lies_zurueck follows the
 * trailer to /Info, compares object number and offsets with the Nachtrag and then collects the
 * entries. A mismatch or an exception gives an empty result, never a partly filled one.
 */
#include "tags/pruefung.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>


namespace tags {

namespace {

constexpr const char* BESCHREIBUNG = "PDF";

std::optional<std::string> zeichenkette(QPDFObjectHandle woerterbuch, const char* name) {
    QPDFObjectHandle wert = woerterbuch.getKey(name);
    // A missing key comes back from qpdf as a null object, so absence and a wrong type both end
    // here.
    if (!wert.isString()) return std::nullopt;
    return wert.getStringValue();
}

bool steht_an(QPDF& pdf, QPDFObjGen og, std::size_t offset) {
    const auto tabelle = pdf.getXRefTable();
    const auto it = tabelle.find(og);
    // Type 1 is an object stored directly in the file. The type is tested first because getOffset
    // is valid for that type only; an object inside an object stream has no offset of its own.
    return it != tabelle.end() && it->second.getType() == 1 &&
           static_cast<std::size_t>(it->second.getOffset()) == offset;
}

}  // namespace

std::unique_ptr<QPDF> lade_ohne_reparatur(std::string_view bytes) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->setAttemptRecovery(false);
    pdf->processMemoryFile(BESCHREIBUNG, bytes.data(), bytes.size());
    return pdf;
}

std::size_t seitenzahl(QPDF& pdf) { return pdf.getAllPages().size(); }

std::set<std::string> warnungen(QPDF& pdf) {
    std::set<std::string> arten;
    for (const QPDFExc& w : pdf.getWarnings()) arten.insert(w.getObject() + ": " + w.getMessageDetail());
    return arten;
}

std::optional<Zurueckgelesen> lies_zurueck(std::string_view neu, const Nachtrag& nachtrag,
                                           const std::set<std::string>& fruehere_warnungen) {
    try {
        auto pdf = lade_ohne_reparatur(neu);
        Zurueckgelesen z;
        // Walking the pages can raise warnings of its own, so this and the reading of the entries
        // come before the warnings are compared.
        z.seiten = seitenzahl(*pdf);
        QPDFObjectHandle info = pdf->getTrailer().getKey("/Info");
        if (!info.isIndirect() || info.getObjGen() != nachtrag.info || !info.isDictionary()) return std::nullopt;
        if (!steht_an(*pdf, nachtrag.info, nachtrag.info_offset)) return std::nullopt;
        if (nachtrag.strom && !steht_an(*pdf, *nachtrag.strom, nachtrag.strom_offset)) return std::nullopt;
        z.schlagwoerter = zeichenkette(info, "/Keywords");
        z.betreff = zeichenkette(info, "/Subject");
        z.vermerk = zeichenkette(info, "/Aktenlotse");
        z.werte = werte_von(info);
        // Warnings about the earlier bytes come again, and an entry the revision carries over as it
        // stands (a name with a stray "#" in the trailer…) draws its warning once more; anything of
        // another kind points at a fault of the revision.
        for (const std::string& art : warnungen(*pdf))
            if (!fruehere_warnungen.contains(art)) return std::nullopt;
        return z;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace tags
