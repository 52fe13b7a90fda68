/*
 * Links drafts to a PDF with the same normalised path and copies the PDF's info onto them.
 * entwurfsschluessel reduces a relative path to a key; verbinde_entwuerfe groups the documents by
 * that key, picks one PDF per group, collects the links and only then changes the documents.
 * Groups without a PDF are left alone.
 */
#include "archiv/entwuerfe.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <unordered_map>

#include "archiv/bestand.h"
#include "dateien/dateiname.h"
#include "dateien/muster.h"
#include "gemein/text.h"
#include "uebertragen/pfade.h"

namespace archiv {

namespace {

// A gap is only remembered, then written before the next visible character, so white space at
// either end vanishes: " a  b " becomes "a b".
std::string verdichte_leerraum(std::string_view text) {
    std::string aus;
    bool luecke = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t anfang = i;
        if (gemein::ist_leerraum(gemein::naechstes_zeichen(text, i))) {
            luecke = !aus.empty();
            continue;
        }
        if (luecke) aus += ' ';
        luecke = false;
        aus.append(text.substr(anfang, i - anfang));
    }
    return aus;
}

bool ist_entwurf(const std::string& endung) {
    return std::find(ENTWURF_ENDUNGEN.begin(), ENTWURF_ENDUNGEN.end(), endung) != ENTWURF_ENDUNGEN.end();
}

std::string endung_von(const std::string& rel) { return gemein::klein(dateien::endung(std::filesystem::path(rel))); }

}  // namespace

std::string entwurfsschluessel(std::string_view rel) {
    std::string stamm = gemein::trimme(gemein::klein(uebertragen::dateistamm(std::filesystem::path(std::string(rel)))));
    stamm = dateien::ohne_ersten_treffer(kopie_muster(), stamm);
    return gemein::klein(ordnerteil(rel)) + "/" + verdichte_leerraum(stamm);
}

// Ids serve as indexes into dokumente, so each id must equal its document's position.
Entwurfsverweise verbinde_entwuerfe(std::vector<Dokument>& dokumente) {
    std::unordered_map<std::string, std::vector<std::uint64_t>> gruppen;
    std::vector<std::string> schluessel_reihe;  // keys in order of first appearance, for a stable walk
    for (const Dokument& d : dokumente) {
        auto [it, neu] = gruppen.try_emplace(entwurfsschluessel(d.eintrag.rel));
        if (neu) schluessel_reihe.push_back(it->first);
        it->second.push_back(d.id);
    }

    Entwurfsverweise verweise;
    for (const std::string& schluessel : schluessel_reihe) {
        const std::vector<std::uint64_t>& ids = gruppen[schluessel];
        if (ids.size() < 2) continue;
        // ids keeps list order, so with several PDFs the earliest in dokumente wins.
        const auto pdf = std::find_if(ids.begin(), ids.end(),
                                      [&](std::uint64_t id) { return endung_von(dokumente[id].eintrag.rel) == "pdf"; });
        if (pdf == ids.end()) continue;
        for (const std::uint64_t id : ids)
            if (ist_entwurf(endung_von(dokumente[id].eintrag.rel))) verweise.emplace(id, *pdf);
    }
    // A PDF is never a draft itself, so no source is overwritten here and the order of the links
    // does not matter.
    for (const auto& [entwurf, pdf] : verweise) dokumente[entwurf].info = dokumente[pdf].info;
    return verweise;
}

}  // namespace archiv
