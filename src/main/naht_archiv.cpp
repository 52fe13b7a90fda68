// The archive screen's side of the seam: its body, and the work its buttons ask for.
#include "job/job.h"
#include "main/nahtstellen.h"
#include "ui/archiv/analyse_job.h"
#include "ui/archiv/anlegen_job.h"
#include "ui/archiv/archivordner.h"
#include "ui/archiv/bestand_job.h"
#include "ui/archiv/plan_speichern.h"
#include "ui/archiv/seite.h"

namespace main {

std::optional<std::string> zeichne_archiv(App& app, bool beschaeftigt) {
    std::string aktion;
    ui::archiv::seite(app, beschaeftigt, aktion);
    if (aktion.empty()) return std::nullopt;
    return aktion;
}

void fuehre_archivaktion_aus(App& app, const std::string& aktion) {
    ArchivZustand& z = app.archiv;
    // The controls that ask for work are disabled while a job runs; a running job is never replaced.
    if (job::beschaeftigt(z.job)) return;
    if (aktion == "erfassen") {
        ui::archiv::starte_bestandserfassung(z);
    } else if (aktion == "analysieren") {
        if (!z.ordner) return;
        ui::leere(z.plan);
        job::starte(z.job, ui::archiv::analysiere_und_plane, *z.ordner, z.optionen, app.einstellungen, z.bestand,
                    z.plan, z.probelauf, z.bekannte_uebernehmen, z.nur_name, z.texterkennung);
    } else if (aktion == "anlegen") {
        ui::archiv::starte_anlegen(z, app.einstellungen);
    } else if (aktion == "csv") {
        ui::archiv::speichere_plan_csv(z.plan, app.status, app.status_fehler);
    }
}

void setze_archivordner(App& app, const std::filesystem::path& ordner) { ui::archiv::setze_archivordner(app, ordner); }

}  // namespace main
