/*
 * Takes the inventory into a new object without holding the lock and swaps it into the slot at the
 * end, so the screen keeps the former inventory during a repeated scan and never sees a
 * half-filled one.
 */
#include "ui/archiv/bestand_job.h"

#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "archiv/bestand.h"
#include "archiv/melde.h"
#include "einstellungen/sprache.h"

namespace ui::archiv {

using einstellungen::tr;

void erfasse_bestand(const job::Absender& an, const std::atomic<bool>&, const std::filesystem::path& ordner,
                     const std::vector<std::string>& ausgeschlossen, const Bestandsplatz& bestand) {
    ::archiv::melde(an, tr("Bestand", "Contents"), tr("wird erfasst \u2026", "scanning \u2026"));
    auto neu = std::make_shared<::archiv::Bestand>(::archiv::nimm_bestand_auf(ordner, ausgeschlossen));
    ::archiv::melde_nicht_erfasste(an, *neu);
    // Built before the move below, which leaves neu null; reading the count afterwards would
    // dereference a null pointer.
    const std::string summe =
        fmt::format(fmt::runtime(tr("{} Dateien erfasst", "{} files found")), neu->dateien.size());
    {
        std::lock_guard<std::mutex> g(bestand->sperre);
        bestand->wert = std::move(neu);
    }
    job::sende_fertig(an, summe);
}

void starte_bestandserfassung(ArchivZustand& zustand) {
    if (!zustand.ordner) return;
    job::starte(zustand.job, erfasse_bestand, *zustand.ordner, zustand.optionen.ausgeschlossen, zustand.bestand);
}

}  // namespace ui::archiv
