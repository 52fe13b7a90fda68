#include "tags/pruefung.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <algorithm>

namespace tags {

namespace {

constexpr const char* BESCHREIBUNG = "PDF";

std::optional<std::string> zeichenkette(QPDFObjectHandle woerterbuch, const char* name) {
    QPDFObjectHandle wert = woerterbuch.getKey(name);
    if (!wert.isString()) return std::nullopt;
    return wert.getStringValue();
}

bool steht_an(QPDF& pdf, QPDFObjGen og, std::size_t offset) {
    const auto tabelle = pdf.getXRefTable();
    const auto it = tabelle.find(og);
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

std::vector<std::string> warnungen(QPDF& pdf) {
    std::vector<std::string> texte;
    for (const QPDFExc& w : pdf.getWarnings()) texte.emplace_back(w.what());
    return texte;
}

std::optional<Zurueckgelesen> lies_zurueck(std::string_view neu, const Nachtrag& nachtrag,
                                           const std::vector<std::string>& fruehere_warnungen) {
    try {
        auto pdf = lade_ohne_reparatur(neu);
        Zurueckgelesen z;
        z.seiten = seitenzahl(*pdf);
        QPDFObjectHandle info = pdf->getTrailer().getKey("/Info");
        if (!info.isIndirect() || info.getObjGen() != nachtrag.info || !info.isDictionary()) return std::nullopt;
        if (!steht_an(*pdf, nachtrag.info, nachtrag.info_offset)) return std::nullopt;
        if (nachtrag.strom && !steht_an(*pdf, *nachtrag.strom, nachtrag.strom_offset)) return std::nullopt;
        z.schlagwoerter = zeichenkette(info, "/Keywords");
        z.betreff = zeichenkette(info, "/Subject");
        z.vermerk = zeichenkette(info, "/Aktenlotse");
        z.werte = werte_von(info);
        // Warnings about the earlier bytes come again; anything new points at the revision.
        std::vector<std::string> vorher = fruehere_warnungen;
        std::sort(vorher.begin(), vorher.end());
        for (const std::string& w : warnungen(*pdf)) {
            const auto it = std::lower_bound(vorher.begin(), vorher.end(), w);
            if (it == vorher.end() || *it != w) return std::nullopt;
            vorher.erase(it);
        }
        return z;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace tags
