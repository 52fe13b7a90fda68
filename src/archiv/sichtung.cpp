/*
 * Sorts the journal entries in one pass into three lists: special entries with folder and reason
 * already fixed, documents for the planning, and duplicates. The checks run in a fixed order, and
 * what passes them all becomes a document. Only documents put their MD5 into the shared map, so a
 * duplicate points to an element of dokumente and not to a special entry. Within each list the
 * order of the input is kept.
 */
#include "archiv/sichtung.h"

#include <fmt/format.h>

#include <string>
#include <unordered_map>

#include "analyse/neuer_name.h"
#include "archiv/planungsanfrage.h"
#include "dateien/dateiname.h"
#include "einstellungen/sprache.h"
#include "uebertragen/pfade.h"

namespace archiv {

using einstellungen::tr;

Sichtung sichte(const std::filesystem::path& archiv, std::vector<Eintrag> eintraege) {
    Sichtung s;
    std::unordered_map<std::string, std::uint64_t> gesehen;  // MD5 → id of the document that brought it
    gesehen.reserve(eintraege.size());
    s.dokumente.reserve(eintraege.size());
    for (Eintrag& eintrag : eintraege) {
        const std::filesystem::path pfad = uebertragen::verbinde_relativ(archiv, eintrag.rel);
        // Filled before the checks because the three special cases share it; for documents and
        // duplicates it is simply dropped.
        PlanEintrag sonder;
        sonder.quelle = pfad;
        sonder.alter_pfad = eintrag.rel;
        sonder.md5 = eintrag.md5;
        sonder.neuer_name = dateien::dateiname(pfad);
        if (!eintrag.ergebnis) {
            sonder.neuer_ordner = ORDNER_NICHT_LESBAR;
            // Neither result nor error: the analysis failed outside the document (no connection,
            // quota, the file not readable just now) and the next run tries again.
            sonder.hinweis = eintrag.fehler ? *eintrag.fehler
                                            : tr("vorerst nicht analysiert \u2013 wird beim nächsten Lauf erneut versucht",
                                                 "not analysed for now \u2013 tried again at the next run");
            sonder.art = PlanArt::NichtLesbar;
            s.sonder.push_back(std::move(sonder));
            continue;
        }
        const analyse::Ergebnis& ergebnis = *eintrag.ergebnis;
        if (!ergebnis.info.erkennbar) {
            sonder.neuer_ordner = ORDNER_UNKLAR;
            sonder.hinweis = tr("Inhalt nicht erkennbar", "Content not recognisable");
            sonder.art = PlanArt::Unklar;
            s.sonder.push_back(std::move(sonder));
            continue;
        }
        // Unlike the two cases above, this one has a usable result, so it gets a composed name and
        // carries the result along. An unknown page count shows as 0 in the note.
        if (ergebnis.info.sammelscan) {
            sonder.neuer_ordner = ORDNER_SAMMELSCANS;
            sonder.neuer_name = analyse::neuer_dateiname(ergebnis.info, ergebnis.seiten, dateien::endung(pfad));
            sonder.hinweis = fmt::format(
                fmt::runtime(tr("{} Seiten, viele verschiedene Unterlagen", "{} pages, many different documents")),
                ergebnis.seiten.value_or(0));
            sonder.schlagwoerter = ergebnis.info.schlagwoerter;
            sonder.zusammenfassung = ergebnis.info.zusammenfassung;
            sonder.ergebnis = ergebnis;
            sonder.art = PlanArt::Sammelscan;
            s.sonder.push_back(std::move(sonder));
            continue;
        }
        // The position the entry will take if it becomes a document. A duplicate does not use it
        // up: A, B, a copy of A, then C give the ids 0, 1, a duplicate of 0, and 2.
        const std::uint64_t id = s.dokumente.size();
        // Without this check, entries lacking an MD5 would all count as duplicates of the first
        // such one.
        if (!eintrag.md5.empty()) {
            const auto [erste, neu] = gesehen.try_emplace(eintrag.md5, id);
            if (!neu) {
                s.doppelte.push_back(Doppel{std::move(eintrag), erste->second});
                continue;
            }
        }
        // ergebnis refers into eintrag, so page count and info must be copied before the entry is
        // moved.
        Dokument d;
        d.seiten = ergebnis.seiten;
        d.info = ergebnis.info;
        d.id = id;
        d.eintrag = std::move(eintrag);
        s.dokumente.push_back(std::move(d));
    }
    return s;
}

}  // namespace archiv
