/*
 * Turns the plan held by the archive screen into a new archive on disk and, when the option is
 * set, renames the originals to match in the same run. The start function takes the plan out of
 * its slot and hands it to the job, whose body copies the files, publishes the target folder,
 * empties the plan slot and only then turns to the originals. Both slots are shared with the
 * screen, so each is written under its own mutex. Whatever path the body takes, it ends with one
 * closing message, either finished or failed.
 */
#include "ui/archiv/anlegen_job.h"

#include <fmt/format.h>

#include <mutex>

#include "einstellungen/sprache.h"
#include "uebertragen/pruefe.h"
#include "uebertragen/uebertrage.h"

namespace ui::archiv {

namespace {

std::string uebertragen_zusammenfassung(const ::archiv::Kopierzahlen& zahlen, const ::uebertragen::Uebertragung& u) {
    // Originals left out by a cancel are named only when there are any; the usual text would
    // otherwise carry a puzzling zero.
    if (u.ausgelassen == 0)
        return fmt::format(
            fmt::runtime(einstellungen::tr(
                "{} Dateien kopiert, {} Fehler \u00b7 {} Originale umbenannt, {} Fehler (r\u00fcckg\u00e4ngig unter "
                "\u201eNamen \u00fcbertragen\")",
                "{} files copied, {} errors \u00b7 {} originals renamed, {} errors (undo under \u201cTransfer names\u201d)")),
            zahlen.kopiert, zahlen.fehler, u.umbenannt, u.fehler);
    return fmt::format(
        fmt::runtime(einstellungen::tr(
            "{} Dateien kopiert, {} Fehler \u00b7 {} Originale umbenannt, {} Fehler, {} nicht umbenannt (abgebrochen) "
            "(r\u00fcckg\u00e4ngig unter \u201eNamen \u00fcbertragen\")",
            "{} files copied, {} errors \u00b7 {} originals renamed, {} errors, {} not renamed (cancelled) (undo under "
            "\u201cTransfer names\u201d)")),
        zahlen.kopiert, zahlen.fehler, u.umbenannt, u.fehler, u.ausgelassen);
}

}  // namespace

std::string kopiert_zusammenfassung(const ::archiv::Kopierzahlen& zahlen) {
    // Both texts promise an unchanged original, so this summary fits only where the renaming has
    // not begun.
    if (zahlen.offen == 0)
        return fmt::format(fmt::runtime(einstellungen::tr("{} Dateien kopiert, {} Fehler \u2013 Original unver\u00e4ndert",
                                                          "{} files copied, {} errors \u2013 original unchanged")),
                           zahlen.kopiert, zahlen.fehler);
    return fmt::format(
        fmt::runtime(einstellungen::tr(
            "{} Dateien kopiert, {} Fehler, {} nicht kopiert (abgebrochen) \u2013 Original unver\u00e4ndert",
            "{} files copied, {} errors, {} not copied (cancelled) \u2013 original unchanged")),
        zahlen.kopiert, zahlen.fehler, zahlen.offen);
}

void lege_archiv_an(const job::Absender& an, const std::atomic<bool>& abbrechen, const ::archiv::Plan& plan,
                    const Settings& settings, const Angelegtplatz& angelegt, const Planplatz& plan_platz,
                    bool originale_umbenennen) {
    const auto zahlen = ::archiv::lege_an(plan, settings, an, abbrechen);
    if (!zahlen) {
        job::sende_zeile(an, einstellungen::tr("Anlegen", "Create"), zahlen.fehler(), job::ProtokollArt::Fehler);
        job::sende_fehlschlag(
            an, fmt::format(fmt::runtime(einstellungen::tr("Nicht angelegt: {}", "Not created: {}")), zahlen.fehler()));
        return;
    }
    {
        // Each slot is locked in a block of its own, so the two mutexes are never held together
        // and no lock order has to be kept.
        std::lock_guard<std::mutex> g(angelegt->sperre);
        angelegt->wert = plan.ziel;
    }
    {
        std::lock_guard<std::mutex> g(plan_platz->sperre);
        // From here starte_anlegen finds no plan and does nothing until a new one is made. The
        // body goes on reading its own copy of the plan, not the slot.
        plan_platz->wert = nullptr;
    }
    // A cancel during the copying also arrives here, since it yields counts and not an error. The
    // originals then stay as they are even with the option set.
    if (!originale_umbenennen || abbrechen.load()) {
        job::sende_fertig(an, kopiert_zusammenfassung(*zahlen));
        return;
    }

    job::sende_zeile(an, einstellungen::tr("Originale", "Originals"),
                     einstellungen::tr("neue Namen werden aufs alte Archiv \u00fcbertragen \u2026",
                                       "transferring new names to the old archive \u2026"),
                     job::ProtokollArt::Info);
    auto vorschau = ::uebertragen::pruefe(plan.quelle, plan.ziel, an, abbrechen);
    // The transfer runs only on a successful check. Otherwise the error of the check is wrapped in
    // the result type of the transfer, so that one test below handles both failures.
    auto lauf = vorschau ? ::uebertragen::uebertrage(*vorschau, settings.schlagwoerter_schreiben, an, abbrechen)
                         : gemein::Resultat<::uebertragen::Uebertragung>(gemein::fehler(vorschau.fehler()));
    if (!lauf) {
        job::sende_zeile(an, einstellungen::tr("Originale umbenennen", "Rename originals"), lauf.fehler(),
                         job::ProtokollArt::Fehler);
        // The copies stand, but what the user asked for with the originals did not happen.
        job::sende_fehlschlag(an, fmt::format(fmt::runtime(einstellungen::tr(
                                                  "{} Dateien kopiert \u00b7 Originale NICHT umbenannt: {}",
                                                  "{} files copied \u00b7 originals NOT renamed: {}")),
                                              zahlen->kopiert, lauf.fehler()));
        return;
    }
    job::sende_fertig(an, uebertragen_zusammenfassung(*zahlen, *lauf));
}

void starte_anlegen(ArchivZustand& zustand, const Settings& settings) {
    std::shared_ptr<::archiv::Plan> plan;
    {
        // The lock covers only the copying of the pointer; the shared ownership keeps the plan
        // alive afterwards.
        std::lock_guard<std::mutex> g(zustand.plan->sperre);
        plan = zustand.plan->wert;
    }
    if (!plan) return;
    job::starte(zustand.job, lege_archiv_an, *plan, settings, zustand.angelegt, zustand.plan,
                zustand.optionen.originale_umbenennen);
}

}  // namespace ui::archiv
