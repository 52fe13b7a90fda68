// The transfer screen's side of the seam: its body, the jobs its buttons ask for, and dropped folders.
#include <memory>
#include <utility>

#include "job/job.h"
#include "main/nahtstellen.h"
#include "ui/uebertragen/jobs.h"
#include "ui/uebertragen/seite.h"

namespace main {

std::optional<std::string> zeichne_uebertragen(App& app, bool beschaeftigt, bool schlagwoerter_vorgabe) {
    std::string aktion;
    ui::uebertragen::seite(app.uebertragen, beschaeftigt, schlagwoerter_vorgabe, aktion);
    if (auto abgewiesen = std::exchange(app.uebertragen.abgewiesen, std::nullopt)) {
        app.status = std::move(*abgewiesen);
        app.status_fehler = true;
    }
    if (aktion.empty()) return std::nullopt;
    return aktion;
}

void fuehre_uebertragaktion_aus(App& app, const std::string& aktion) {
    UebertragenZustand& z = app.uebertragen;
    // The controls that ask for work are disabled while a job runs; a running job is never replaced.
    if (job::beschaeftigt(z.job)) return;
    if (aktion == "pruefen") {
        if (!z.alt || !z.neu) return;
        ui::leere(z.ergebnis);
        job::starte(z.job, ui::uebertragen::pruefe_vorschau, *z.alt, *z.neu, z.vorschau);
    } else if (aktion == "uebertragen") {
        const std::shared_ptr<::uebertragen::Vorschau> vorschau = ui::kopie(z.vorschau);
        if (!vorschau) return;
        const bool schlagwoerter = z.schlagwoerter.value_or(app.einstellungen.schlagwoerter_schreiben);
        job::starte(z.job, ui::uebertragen::uebertrage_namen, ::uebertragen::Vorschau(*vorschau), schlagwoerter,
                    z.vorschau, z.ergebnis);
    }
}

void setze_uebertragordner(App& app, const std::filesystem::path& ordner) {
    ui::uebertragen::lege_ordner_ab(app, ordner);
}

}  // namespace main
