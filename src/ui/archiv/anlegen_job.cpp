/*
 * Turns a plan into copied files, publishes the result in the shared slots, and then, if asked,
 * checks old against new archive and renames the originals. Control runs from starte_anlegen
 * through lege_archiv_an, and every way out of that job sends one closing message whose outcome is
 * the worse of its parts. The slots are changed after the copying and before the renaming, so a
 * failure in the second half no longer touches them. The helpers above the job turn counts into
 * text and outcomes.
 */
#include "ui/archiv/anlegen_job.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "archiv/bericht.h"
#include "einstellungen/sprache.h"
#include "ui/uebertragen/jobs.h"
#include "uebertragen/pfade.h"
#include "uebertragen/pruefe.h"
#include "uebertragen/records.h"
#include "uebertragen/uebertrage.h"

namespace ui::archiv {

namespace {

using einstellungen::tr;

// "{} Dateien kopiert, {} Fehler · {} Originale umbenannt, {} Fehler (rückgängig …)", saying how many
// pairs the check could not match and how many a cancel left out.
std::string uebertragen_zusammenfassung(const ::archiv::Kopierzahlen& zahlen, const ::uebertragen::Uebertragung& u,
                                        std::uint64_t nicht_zuzuordnen) {
    // The first two numbers come from the copying, the last two from the renaming. The format is
    // picked at run time by language, so the compiler does not check it: both texts need the same
    // placeholders in the same order, or the numbers change meaning.
    std::string text = fmt::format(
        fmt::runtime(tr("{} Dateien kopiert, {} Fehler \u00b7 {} Originale umbenannt, {} Fehler",
                        "{} files copied, {} errors \u00b7 {} originals renamed, {} errors")),
        zahlen.kopiert, zahlen.fehler, u.umbenannt, u.fehler);
    if (nicht_zuzuordnen > 0)
        text += fmt::format(fmt::runtime(tr(", {} nicht zuzuordnen", ", {} cannot be matched")), nicht_zuzuordnen);
    if (u.ausgelassen > 0)
        text += fmt::format(fmt::runtime(tr(", {} nicht umbenannt (abgebrochen)", ", {} not renamed (cancelled)")),
                            u.ausgelassen);
    return text + tr(" (r\u00fcckg\u00e4ngig unter \u201eNamen \u00fcbertragen\")",
                     " (undo under \u201cTransfer names\u201d)");
}

// Says which pairs count as matched. The list is positive, so a status not named here, also one
// added later, gets a warning line and keeps the job from ending as a full success.
bool zuzuordnen(::uebertragen::PaarStatus status) {
    using ::uebertragen::PaarStatus;
    return status == PaarStatus::WirdUmbenannt || status == PaarStatus::MitSchlagwoertern ||
           status == PaarStatus::SchonErledigt;
}

// Every pair the check could not match is an original left as it was: one line each with its reason.
std::uint64_t melde_nicht_zuzuordnen(const job::Absender& an, const ::uebertragen::Vorschau& vorschau) {
    std::uint64_t anzahl = 0;
    // The leading :: is needed: inside ui::archiv a bare uebertragen finds ui::uebertragen, and a
    // bare archiv finds ui::archiv.
    for (const ::uebertragen::Paar& p : vorschau.paare) {
        if (zuzuordnen(p.status)) continue;
        ++anzahl;
        std::string grund = ::uebertragen::status_text(p.status);
        if (p.hinweis && !p.hinweis->empty()) grund += " (" + *p.hinweis + ")";
        job::sende_zeile(an, ::uebertragen::relativer_pfad(vorschau.alt, p.original), std::move(grund),
                         job::ProtokollArt::Warnung);
    }
    return anzahl;
}

// " · nicht geschrieben: _Aktenlotse-Bericht.csv, …" when report files are missing.
std::string berichtszusatz(const ::archiv::Kopierzahlen& zahlen) {
    if (zahlen.nicht_geschrieben.empty()) return "";
    return fmt::format(fmt::runtime(tr(" \u00b7 nicht geschrieben: {}", " \u00b7 not written: {}")),
                       fmt::join(zahlen.nicht_geschrieben, ", "));
}

// Compares with the report's file name only; other missing files do not count here.
bool ohne_bericht(const ::archiv::Kopierzahlen& zahlen) {
    return std::find(zahlen.nicht_geschrieben.begin(), zahlen.nicht_geschrieben.end(), ::archiv::BERICHT_DATEI) !=
           zahlen.nicht_geschrieben.end();
}

// Without its report the new archive cannot be used for the transfer: failed. A missing structure
// text or chronicle leaves it usable, so it is a warning.
job::Ausgang ausgang_der_kopien(const ::archiv::Kopierzahlen& zahlen) {
    // Tested before the counts, so a run that copied everything without an error still ends failed
    // when the report is missing.
    if (ohne_bericht(zahlen)) return job::Ausgang::Fehlschlag;
    const job::Ausgang kopien = job::ausgang_nach(zahlen.kopiert, zahlen.fehler, zahlen.offen > 0);
    return zahlen.nicht_geschrieben.empty() ? kopien : job::schlechter(kopien, job::Ausgang::Warnung);
}

// Closes a job whose copies exist but whose originals kept their names. The reason is sent twice,
// as a log line and in the summary. The log line is an error even when the caller passes a warning
// as the outcome, as after a cancel.
void originale_nicht_umbenannt(const job::Absender& an, const ::archiv::Kopierzahlen& zahlen, const std::string& grund,
                               job::Ausgang ausgang) {
    job::sende_zeile(an, tr("Originale umbenennen", "Rename originals"), grund, job::ProtokollArt::Fehler);
    // The copies stand, but what the user asked for with the originals did not happen.
    job::sende_fertig(an,
                      fmt::format(fmt::runtime(tr("{} Dateien kopiert \u00b7 Originale NICHT umbenannt: {}",
                                                  "{} files copied \u00b7 originals NOT renamed: {}")),
                                  zahlen.kopiert, grund) +
                          berichtszusatz(zahlen),
                      ausgang);
}

}  // namespace

// Fits only a run that left the originals alone, as both texts say so. With 40 copied, 2 errors
// and none open it reads "40 files copied, 2 errors – original unchanged"; with 8 open, ", 8 not
// copied (cancelled)" comes after the errors.
std::string kopiert_zusammenfassung(const ::archiv::Kopierzahlen& zahlen) {
    if (zahlen.offen == 0)
        return fmt::format(fmt::runtime(tr("{} Dateien kopiert, {} Fehler \u2013 Original unver\u00e4ndert",
                                           "{} files copied, {} errors \u2013 original unchanged")),
                           zahlen.kopiert, zahlen.fehler) +
               berichtszusatz(zahlen);
    return fmt::format(fmt::runtime(tr(
                           "{} Dateien kopiert, {} Fehler, {} nicht kopiert (abgebrochen) \u2013 Original unver\u00e4ndert",
                           "{} files copied, {} errors, {} not copied (cancelled) \u2013 original unchanged")),
                       zahlen.kopiert, zahlen.fehler, zahlen.offen) +
           berichtszusatz(zahlen);
}

// The plan must not be an object that only plan_platz keeps alive: the slot is emptied halfway
// through, and plan.quelle and plan.ziel are still read for the renaming. The caller therefore
// hands over a copy.
void lege_archiv_an(const job::Absender& an, const std::atomic<bool>& abbrechen, const ::archiv::Plan& plan,
                    const Settings& settings, const Angelegtplatz& angelegt, const Planplatz& plan_platz,
                    bool originale_umbenennen) {
    const auto zahlen = ::archiv::lege_an(plan, settings, an, abbrechen);
    if (!zahlen) {
        job::sende_zeile(an, tr("Anlegen", "Create"), zahlen.fehler(), job::ProtokollArt::Fehler);
        job::sende_fehlschlag(an, fmt::format(fmt::runtime(tr("Nicht angelegt: {}", "Not created: {}")), zahlen.fehler()));
        return;
    }
    // Fixed before any renaming, so the outcome stored in angelegt speaks of the copies alone,
    // whatever happens to the originals later.
    const job::Ausgang kopien = ausgang_der_kopien(*zahlen);
    {
        // The two slots are locked one after the other, never together, so no lock order has to be
        // kept. A reader in between can see the new result while the old plan is still there.
        std::lock_guard<std::mutex> g(angelegt->sperre);
        angelegt->wert = Angelegt{plan.ziel, zahlen->nicht_geschrieben, kopien};
    }
    {
        std::lock_guard<std::mutex> g(plan_platz->sperre);
        plan_platz->wert = nullptr;
    }
    // Covers two cases with one summary: renaming was not wanted, or a cancel came before it
    // began. A cancel after this point reaches the check and the renaming through the same flag.
    if (!originale_umbenennen || abbrechen.load()) {
        // A cancel that kept the originals from being renamed left undone what was asked.
        job::sende_fertig(an, kopiert_zusammenfassung(*zahlen),
                          originale_umbenennen ? job::schlechter(kopien, job::Ausgang::Warnung) : kopien);
        return;
    }
    if (ohne_bericht(*zahlen)) {
        // Whatever stands under the report's name is not this run's report; it must not steer renames.
        originale_nicht_umbenannt(an, *zahlen,
                                  fmt::format(fmt::runtime(tr("{} fehlt", "{} is missing")), ::archiv::BERICHT_DATEI),
                                  job::Ausgang::Fehlschlag);
        return;
    }

    job::sende_zeile(an, tr("Originale", "Originals"),
                     tr("neue Namen werden aufs alte Archiv \u00fcbertragen \u2026",
                        "transferring new names to the old archive \u2026"),
                     job::ProtokollArt::Info);
    // Works on the two folders as they now stand on disk, not on the plan's entries.
    auto vorschau = ::uebertragen::pruefe(plan.quelle, plan.ziel, an, abbrechen);
    const std::uint64_t nicht_zuzuordnen = vorschau ? melde_nicht_zuzuordnen(an, *vorschau) : 0;
    // A failed check is passed on as a failed run, so the branch below handles both. The count of
    // unmatched pairs is then 0 and is not used.
    auto lauf = vorschau ? ::uebertragen::uebertrage(*vorschau, settings.schlagwoerter_schreiben, an, abbrechen)
                         : gemein::Resultat<::uebertragen::Uebertragung>(gemein::fehler(vorschau.fehler()));
    if (!lauf) {
        // Both conditions are needed: the flag may be set while something else went wrong, and
        // such an error has to stay a failure instead of passing as a cancel.
        const bool abgebrochen = abbrechen.load() && lauf.fehler() == ::uebertragen::abgebrochen_text();
        originale_nicht_umbenannt(an, *zahlen, lauf.fehler(),
                                  abgebrochen ? job::schlechter(kopien, job::Ausgang::Warnung) : job::Ausgang::Fehlschlag);
        return;
    }
    job::Ausgang ausgang = job::schlechter(kopien, ::ui::uebertragen::ausgang(*lauf));
    // Example: all files copied, all matched originals renamed, 3 pairs unmatched: the outcome is
    // still at least a warning.
    if (nicht_zuzuordnen > 0) ausgang = job::schlechter(ausgang, job::Ausgang::Warnung);
    job::sende_fertig(an, uebertragen_zusammenfassung(*zahlen, *lauf, nicht_zuzuordnen) + berichtszusatz(*zahlen),
                      ausgang);
}

// The lock is held just long enough to copy the shared pointer. That keeps the plan alive while it
// is copied for the job, even if the slot is emptied meanwhile.
void starte_anlegen(ArchivZustand& zustand, const Settings& settings) {
    std::shared_ptr<::archiv::Plan> plan;
    {
        std::lock_guard<std::mutex> g(zustand.plan->sperre);
        plan = zustand.plan->wert;
    }
    if (!plan) return;
    job::starte(zustand.job, lege_archiv_an, *plan, settings, zustand.angelegt, zustand.plan,
                zustand.optionen.originale_umbenennen);
}

}  // namespace ui::archiv
