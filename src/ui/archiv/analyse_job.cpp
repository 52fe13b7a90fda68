/*
 * Runs the analysis of an archive folder as a job and, when nothing cut it short, the planning
 * after it. The files still open are analysed while the journal is saved in the background, then
 * the journal is saved once more and the stock is taken anew. From the state of the run and of the
 * last save, either a final summary is chosen or the planner is started. Stock and plan are handed
 * over through slots guarded by their own mutex, and both are filled before the closing message
 * goes out.
 */
#include "ui/archiv/analyse_job.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "analyse/gedaechtnis.h"
#include "archiv/analyselauf.h"
#include "archiv/bestand.h"
#include "archiv/melde.h"
#include "archiv/plane.h"
#include "archiv/sicherung.h"
#include "einstellungen/sprache.h"

namespace ui::archiv {

namespace {

using einstellungen::tr;
namespace a = ::archiv;

// The new object is built before the lock is taken, so the lock covers only the pointer swap. A
// reader that copied the old pointer under the lock keeps its stock alive and unchanged.
void lege_bestand_ab(const Bestandsplatz& platz, a::Bestand bestand) {
    auto neu = std::make_shared<a::Bestand>(std::move(bestand));
    std::lock_guard<std::mutex> g(platz->sperre);
    platz->wert = std::move(neu);
}

// The format is chosen by language at run time, so the compiler cannot check it: each of the two
// texts may ask for one argument at most, or fmt throws.
std::string mit_grund(const char* deutsch, const char* englisch, const std::string& grund) {
    return fmt::format(fmt::runtime(tr(deutsch, englisch)), grund);
}

using job::Ausgang;

// A run's final summary; a Fehlschlag when the run could not do what it was started for or its
// progress could not be saved, a warning when it was cancelled, so the panel does not show either
// as a success.
struct Ende {
    std::string text;
    // Success is the default, so each failing or cancelled path has to name its outcome itself.
    Ausgang ausgang = Ausgang::Erfolg;
};

// The summary of a run that builds no plan; it says "saved" only when the last save worked.
std::optional<Ende> ohne_plan(const a::Analyselauf& lauf, std::uint64_t probelauf, bool abgebrochen,
                      const a::Sicherungsstand& sicherung) {
    // The order of the three cases is their rank: a trial run of 20 files that is both interrupted
    // and cancelled ends here, as a failure with the reason for the interruption.
    if (lauf.unterbrechung) {
        if (sicherung.fehler)
            return Ende{mit_grund("Unterbrochen: {} \u2013 Zwischenstand konnte nicht gesichert werden",
                                  "Interrupted: {} \u2013 progress could not be saved", *lauf.unterbrechung),
                        Ausgang::Fehlschlag};
        return Ende{mit_grund("Unterbrochen: {} \u2013 Zwischenstand ist gesichert, später einfach weitermachen",
                              "Interrupted: {} \u2013 progress is saved, simply carry on later", *lauf.unterbrechung),
                    Ausgang::Fehlschlag};
    }
    // A trial run ends here even when it got through its files, so it never reaches the planning.
    // A cancel changes only the outcome to a warning, not the text.
    if (probelauf > 0) {
        if (sicherung.fehler)
            return Ende{mit_grund("Probelauf beendet \u2013 Zwischenstand konnte nicht gesichert werden: {}",
                                  "Trial run finished \u2013 progress could not be saved: {}", *sicherung.fehler),
                        Ausgang::Fehlschlag};
        return Ende{tr("Probelauf beendet \u2013 Zwischenstand gesichert; Probelauf abwählen und weitermachen",
                       "Trial run finished \u2013 progress saved; untick trial run and carry on"),
                    abgebrochen ? Ausgang::Warnung : Ausgang::Erfolg};
    }
    if (abgebrochen) {
        if (sicherung.fehler)
            return Ende{mit_grund("Abgebrochen \u2013 Zwischenstand konnte nicht gesichert werden: {}",
                                  "Cancelled \u2013 progress could not be saved: {}", *sicherung.fehler),
                        Ausgang::Fehlschlag};
        return Ende{tr("Abgebrochen \u2013 Zwischenstand ist gesichert, später einfach weitermachen",
                       "Cancelled \u2013 progress is saved, simply carry on later"),
                    Ausgang::Warnung};
    }
    // No value means that the run was complete, which is the caller's sign to plan. A failed save
    // alone does not prevent that; it is added to the plan's summary instead.
    return std::nullopt;
}

// What is added to a summary when the journal could not be saved at the end.
std::string sicherungszusatz(const a::Sicherungsstand& sicherung) {
    // Empty when the save worked, so callers can append the result without asking first.
    if (!sicherung.fehler) return {};
    return mit_grund("; Zwischenstand konnte nicht gesichert werden: {}", "; progress could not be saved: {}",
                     *sicherung.fehler);
}

void lege_plan_ab(const Planplatz& platz, a::Plan plan) {
    auto neu = std::make_shared<a::Plan>(std::move(plan));
    std::lock_guard<std::mutex> g(platz->sperre);
    platz->wert = std::move(neu);
}

// "Plan fertig: …"; a cancel during planning still leaves a plan, but not the one asked for: the
// summary says how many documents wait in "_Unklar" for it.
std::string planzusammenfassung(const a::Plan& plan) {
    // The placeholders are filled by position, so both languages must name the numbers in the same
    // order: files then folders here, unassigned documents first in the text below.
    if (plan.nicht_zugeordnet == 0)
        return fmt::format(fmt::runtime(tr("Plan fertig: {} Dateien in {} Ordnern \u2013 bitte prüfen",
                                           "Plan ready: {} files in {} folders \u2013 please review")),
                           plan.eintraege.size(), plan.ordner.size());
    return fmt::format(fmt::runtime(tr("Planung abgebrochen: {} Dokumente nicht zugeordnet, sie liegen in "
                                       "\u201e_Unklar\" \u2013 Plan mit {} Dateien in {} Ordnern bitte prüfen",
                                       "Planning cut short: {} documents not assigned, they lie in \u201c_Unklar\u201d "
                                       "\u2013 please review the plan of {} files in {} folders")),
                       plan.nicht_zugeordnet, plan.eintraege.size(), plan.ordner.size());
}

// Plans the analysed archive; the summary of the run. A failed planning leaves the plan slot empty.
Ende plane(const job::Absender& an, const std::atomic<bool>& abbrechen, const std::filesystem::path& ordner,
                  const a::ArchivOptionen& optionen, const einstellungen::Settings& settings, const Planplatz& platz,
                  const a::Sicherungsstand& sicherung) {
    auto plan = a::plane(ordner, settings, optionen, an, abbrechen);
    if (!plan) {
        job::sende_zeile(an, tr("Planung", "Planning"), plan.fehler(), job::ProtokollArt::Fehler);
        return Ende{mit_grund("Planung nicht möglich: {}", "Planning not possible: {}", plan.fehler()) +
                        sicherungszusatz(sicherung),
                    Ausgang::Fehlschlag};
    }
    const bool gekuerzt = plan->nicht_zugeordnet > 0;
    // The summary and the flag above read the plan, so both must be made before it is moved into
    // the slot.
    const std::string summe = planzusammenfassung(*plan) + sicherungszusatz(sicherung);
    lege_plan_ab(platz, std::move(*plan));
    // A failed save outranks a shortened plan, yet the plan is already in its slot and can be
    // looked at despite the failure.
    if (sicherung.fehler) return Ende{summe, Ausgang::Fehlschlag};
    return Ende{summe, gekuerzt ? Ausgang::Warnung : Ausgang::Erfolg};
}

// Files a failure outside their document left pending in a run that went on to plan: they are in
// "_Nicht lesbar" for now.
void melde_vorerst(const job::Absender& an, const a::Analyselauf& lauf) {
    // The counter is read once, so the number tested is the number shown.
    if (const std::uint64_t vorerst = lauf.vorerst.load(); vorerst > 0)
        job::sende_zeile(an, tr("Analyse", "Analysis"),
                         fmt::format(fmt::runtime(tr("{} Dateien vorerst nicht analysiert \u2013 sie werden beim nächsten Lauf erneut versucht",
                                                     "{} files not analysed for now \u2013 they are tried again at the next run")),
                                     vorerst),
                         job::ProtokollArt::Warnung);
}

}  // namespace

void analysiere_und_plane(const job::Absender& an, const std::atomic<bool>& abbrechen,
                          const std::filesystem::path& ordner, const a::ArchivOptionen& optionen,
                          const einstellungen::Settings& settings, const Bestandsplatz& bestand,
                          const Planplatz& plan, std::uint64_t probelauf, bool bekannte_uebernehmen, bool nur_name,
                          inhalt::Texterkennung texterkennung) {
    a::Analyselauf lauf;
    lauf.auftrag = {settings, texterkennung, bekannte_uebernehmen, nur_name};

    const a::Bestand vorher = a::nimm_bestand_auf(ordner, optionen.ausgeschlossen);
    lauf.journal = a::lade_journal(ordner);
    // A trial run of 20 passes 20 as the limit; 0 means no trial run and passes SIZE_MAX, which no
    // list can reach.
    lauf.offen = a::offene_dateien(vorher.dateien, lauf.journal_sperre, lauf.journal,
                                   probelauf > 0 ? static_cast<std::size_t>(probelauf) : SIZE_MAX);
    // The total counts the open files alone, not the whole stock, so the progress can reach its
    // end when many files are known already.
    job::sende_gesamt(an, lauf.offen.size());
    a::melde(an, fmt::format(fmt::runtime(tr("{} Dateien zu analysieren", "{} files to analyse")), lauf.offen.size()),
             fmt::format(fmt::runtime(tr("{} schon bekannt", "{} already known")), vorher.bekannt));
    a::melde_nicht_erfasste(an, vorher);
    a::fuelle_ergebnisse(lauf);
    lauf.basis = claude::verbrauch();

    // Declared outside the block because the summaries need it after the background saver is gone.
    a::Sicherungsstand sicherung;
    {
        // The saver works on the same journal and mutex as the analysis. It is ended before its
        // state is read, and the block destroys it before the final save.
        a::Hintergrundsicherung im_hintergrund(lauf.journal, lauf.journal_sperre, an);
        a::analysiere_dateien(lauf, an, abbrechen, im_hintergrund);
        im_hintergrund.beende();
        sicherung = im_hintergrund.stand();
    }
    // Must come before the summaries are chosen, since they judge by this state whether progress
    // was saved.
    a::berichte_sicherung(an, a::speichere_journal(lauf.journal, &lauf.journal_sperre), sicherung);
    analyse::sichere_gedaechtnis();
    if (const std::uint64_t gespart = lauf.gespart.load(); gespart > 0)
        a::melde(an, tr("Gespart", "Saved"),
                 fmt::format(fmt::runtime(tr("{} Dateien waren schon bekannt (Vermerk/Gedächtnis) \u2013 keine Anfrage nötig",
                                             "{} files were already known (note/memory) \u2013 no request needed")),
                             gespart));

    // Taken again because the first stock dates from before the analysis. It is stored after a
    // cancel or an interruption too.
    lege_bestand_ab(bestand, a::nimm_bestand_auf(ordner, optionen.ausgeschlossen));
    // The cancel flag is read here for the analysis; a cancel that comes later is left to the
    // planner, which gets the flag itself.
    std::optional<Ende> ende = ohne_plan(lauf, probelauf, abbrechen.load(), sicherung);
    if (!ende) {
        ende = plane(an, abbrechen, ordner, optionen, settings, plan, sicherung);
        melde_vorerst(an, lauf);
    }
    // Sent last, so whoever reacts to it finds the slots already filled.
    job::sende_fertig(an, std::move(ende->text), ende->ausgang);
}

}  // namespace ui::archiv
