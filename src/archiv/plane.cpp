/*
 * Turns an archive's journal and a fresh inventory into a finished plan. plane gathers both and
 * hands them to plane_bestand, which runs the stages in a fixed order: sorting out, unifying
 * senders and naming, linking drafts, designing folders, assigning, merging, closing the plan. The
 * stages work on one list of documents; from the assignment on, a vector of folder paths runs
 * beside it, matched by position. Files without a journal entry and a failed structure design end
 * the planning with an error, while gaps in the assignment are only reported and counted.
 */
#include "archiv/plane.h"

#include <fmt/format.h>

#include <malloc.h>

#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "archiv/absender.h"
#include "archiv/benennung.h"
#include "archiv/eintraege.h"
#include "archiv/entwuerfe.h"
#include "archiv/kleine_ordner.h"
#include "archiv/melde.h"
#include "archiv/planungsanfrage.h"
#include "archiv/sichtung.h"
#include "archiv/struktur.h"
#include "archiv/zuordnung.h"
#include "einstellungen/sprache.h"

namespace archiv {

using einstellungen::tr;

namespace {

// The template is picked by tr at run time, so fmt cannot check it while compiling; a placeholder
// without a matching value throws fmt::format_error. Both language texts must therefore fit the
// same values in the same order.
std::string format(const char* vorlage, auto&&... werte) {
    return fmt::format(fmt::runtime(vorlage), std::forward<decltype(werte)>(werte)...);
}

// One entry per file: when the journal holds two entries for one path, the first counts.
std::vector<Eintrag> je_datei_einmal(std::vector<Eintrag> eintraege) {
    std::unordered_set<std::string> gesehen;
    std::vector<Eintrag> einmal;
    einmal.reserve(eintraege.size());
    // second tells whether the path was new. The set keeps its own copy of rel, so moving the
    // entry away afterwards does not disturb it: a, b, a becomes a, b in the given order.
    for (Eintrag& e : eintraege)
        if (gesehen.insert(e.rel).second) einmal.push_back(std::move(e));
    return einmal;
}

// Entries for paths outside the inventory do not count against missing ones: files a, b, c with
// entries a, b, x give 1, although both lists hold three. An entry that holds an error instead of
// a result still counts as analysed; sichte sorts it out later.
std::uint64_t nicht_analysiert(const Bestand& bestand, const std::vector<Eintrag>& eintraege) {
    std::unordered_set<std::string> analysiert;
    for (const Eintrag& e : eintraege) analysiert.insert(e.rel);
    std::uint64_t fehlen = 0;
    for (const BestandDatei& d : bestand.dateien)
        if (!analysiert.contains(d.rel)) ++fehlen;
    return fehlen;
}

// Nothing is sent for a zero. ungefragt is part of unbeantwortet and gets no line here;
// plane_bestand passes it on in the plan.
void melde_ohne_ordner(const OhneOrdner& zahl, const job::Absender& an) {
    if (zahl.ausgelassen > 0)
        job::sende_zeile(an, tr("Zuordnen", "Assigning"),
                         format(tr("{} Dokumente hat Claude keinem vorgeschlagenen Ordner zugeordnet – sie liegen in "
                                   "„_Unklar\"",
                                   "Claude assigned {} documents to no proposed folder – they lie in “_Unklar”"),
                                zahl.ausgelassen),
                         job::ProtokollArt::Warnung);
    if (zahl.unbeantwortet > 0)
        job::sende_zeile(an, tr("Plan unvollständig", "Plan incomplete"),
                         format(tr("Planung vorzeitig beendet: {} Dokumente blieben ohne Ordner und liegen in "
                                   "„_Unklar\"",
                                   "Planning ended early: {} documents were left without a folder and lie in "
                                   "“_Unklar”"),
                                zahl.unbeantwortet),
                         job::ProtokollArt::Warnung);
}

// Folds thin folders upwards and keeps of the proposals those that still hold documents.
std::vector<PlanOrdner> fasse_zusammen(std::vector<std::string>& ordner_je_dokument, std::vector<PlanOrdner> vorschlaege,
                                       const job::Absender& an) {
    // The merge rewrites the vector in place, so the distinct paths must be taken before it. If it
    // turned A/B and A/C into A, both old paths would be missing from the new set and the line
    // would report 2.
    const std::set<std::string> vorher(ordner_je_dokument.begin(), ordner_je_dokument.end());
    fasse_kleine_ordner_zusammen(ordner_je_dokument);
    const std::set<std::string> nachher(ordner_je_dokument.begin(), ordner_je_dokument.end());
    std::size_t verschwunden = 0;
    for (const std::string& pfad : vorher)
        if (!nachher.contains(pfad)) ++verschwunden;
    if (verschwunden > 0)
        melde(an, tr("Struktur", "Structure"),
              format(tr("{} Ordner mit weniger als {} Dokumenten eine Ebene höher zusammengelegt",
                        "{} folders with fewer than {} documents merged one level up"),
                     verschwunden, MINDEST_DOKUMENTE));
    // Whole paths are compared exactly, so a proposal whose documents all sit in its subfolders is
    // dropped as well. A path that only the merge brought up gets no entry here.
    std::vector<PlanOrdner> behalten;
    for (PlanOrdner& o : vorschlaege)
        if (nachher.contains(o.pfad)) behalten.push_back(std::move(o));
    return behalten;
}

}  // namespace

gemein::Resultat<Plan> plane(const std::filesystem::path& archiv, const Settings& settings,
                             const ArchivOptionen& optionen, const job::Absender& an,
                             const std::atomic<bool>& abbrechen) {
    // The inventory reads the journal too: taken first, its copy is gone before ours is loaded,
    // and ours goes as soon as the entries are out of it.
    Bestand bestand = nimm_bestand_auf(archiv, optionen.ausgeschlossen);
    std::vector<Eintrag> eintraege;
    {
        // The braces end the life of this set before malloc_trim runs, which can only give back
        // memory that is already free.
        std::set<std::string> rels;
        for (const BestandDatei& d : bestand.dateien) rels.insert(d.rel);
        eintraege = eintraege_im_bestand(lade_journal(archiv), rels);
    }
    malloc_trim(0);  // the two journals were the largest things planning reads: give their memory back
    return plane_bestand(archiv, std::move(bestand), std::move(eintraege), settings, optionen, an, abbrechen);
}

// abbrechen reaches only the naming and the assignment. The structure design in between runs to
// its end, so a cancel during it first takes effect when the batches are sent.
gemein::Resultat<Plan> plane_bestand(const std::filesystem::path& archiv, Bestand bestand,
                                     std::vector<Eintrag> eintraege, const Settings& settings,
                                     const ArchivOptionen& optionen, const job::Absender& an,
                                     const std::atomic<bool>& abbrechen) {
    // Must come before sichte: a path entered twice with the same MD5 would otherwise be set aside
    // as a duplicate of itself.
    eintraege = je_datei_einmal(std::move(eintraege));
    // Compared file by file: a count could let a second entry under one name hide a missing file.
    if (const std::uint64_t fehlen = nicht_analysiert(bestand, eintraege); fehlen > 0)
        return gemein::fehler(format(tr("{} Dateien sind noch nicht analysiert – erst die Analyse abschließen.",
                                        "{} files have not been analysed yet – finish the analysis first."),
                                     fehlen));
    bestand.dateien = {};  // from here on only its excluded files are needed

    // Only a reference into sichtung: the stages below work on the very list that stand takes over
    // at the end.
    Sichtung sichtung = sichte(archiv, std::move(eintraege));
    std::vector<Dokument>& dokumente = sichtung.dokumente;
    melde(an, tr("Bestand", "Contents"),
          format(tr("{} Dokumente zu ordnen, {} doppelt, {} gesondert", "{} documents to sort, {} duplicates, {} set aside"),
                 dokumente.size(), sichtung.doppelte.size(), sichtung.sonder.size()));

    // Senders are unified before the structure and the assignment because both put them into their
    // prompts, where two spellings would look like two counterparts.
    vereinheitliche_absender(dokumente, settings, an);
    vereinheitliche_benennung(dokumente, settings, an, abbrechen);
    // The references are ids, and an id is a position in dokumente, so the list must not be
    // reordered or shortened from here on.
    const Entwurfsverweise verweise = verbinde_entwuerfe(dokumente);
    if (!verweise.empty())
        melde(an, tr("Zusammengehörig", "Linked"),
              format(tr("{} Word-Entwürfe mit ihrem PDF verbunden", "{} Word drafts linked to their PDF"), verweise.size()));

    melde(an, tr("Struktur", "Structure"), tr("wird entworfen …", "being designed …"));
    auto vorschlaege = entwirf_struktur(dokumente, settings);
    // Without folders there is nothing to assign to, so this failure ends the planning. A failed
    // batch of the assignment only leaves its documents without a folder.
    if (!vorschlaege) return gemein::fehler(vorschlaege.fehler());
    job::sende_zeile(an, tr("Struktur", "Structure"),
                     format(tr("{} Ordner vorgeschlagen", "{} folders proposed"), vorschlaege->size()),
                     job::ProtokollArt::Ok);

    const Zuordnung zuordnung = ordne_zu(dokumente, *vorschlaege, settings, an, abbrechen);
    malloc_trim(0);  // what the request workers freed stays in their heaps otherwise, beside the plan to come
    std::vector<std::string> ordner_je_dokument = wende_zuordnung_an(dokumente, zuordnung, verweise);
    // Has to run before fasse_zusammen, because it needs the paths as the assignment left them,
    // and before dokumente is moved into stand.
    const OhneOrdner ohne_ordner = zaehle_ohne_ordner(dokumente, zuordnung, verweise, ordner_je_dokument);
    melde_ohne_ordner(ohne_ordner, an);
    std::vector<PlanOrdner> ordner = fasse_zusammen(ordner_je_dokument, std::move(*vorschlaege), an);

    Planstand stand{std::move(sichtung.sonder), std::move(dokumente), std::move(ordner_je_dokument),
                    std::move(sichtung.doppelte), std::move(ordner)};
    Plan plan = schliesse_plan_ab(archiv, optionen, bestand, std::move(stand), an);
    // Only documents whose batch was never sent are passed on; those of a failed batch, or left
    // out of an answer, appear in the warnings alone.
    plan.nicht_zugeordnet = ohne_ordner.ungefragt;
    return plan;
}

}  // namespace archiv
