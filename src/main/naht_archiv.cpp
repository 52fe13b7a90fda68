// The archive screen's side of the seam. Its body follows; until then the page shows its header
// only, while a chosen folder is scanned and the actions start their jobs.
#include "main/nahtstellen.h"

#include "ui/archiv/analyse_job.h"
#include "ui/archiv/anlegen_job.h"
#include "ui/archiv/bestand_job.h"
#include "ui/archiv/plan_speichern.h"

namespace main {

std::optional<std::string> zeichne_archiv(App&, bool) { return std::nullopt; }

void fuehre_archivaktion_aus(App& app, const std::string& aktion) {
    ui::archiv::ArchivZustand& z = app.archiv;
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

void setze_archivordner(App& app, const std::filesystem::path& ordner) {
    app.archiv.ordner = ordner;
    ui::leere(app.archiv.bestand);
    ui::leere(app.archiv.plan);
    ui::leere(app.archiv.angelegt);
    ui::archiv::starte_bestandserfassung(app.archiv);
}

}  // namespace main
