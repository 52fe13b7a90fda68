// The archive screen's side of the seam. Its body and jobs follow; until then the page shows its
// header only, and a chosen folder is only remembered (no scan job yet).
#include "main/nahtstellen.h"
#include "ui/archiv/plan_speichern.h"

namespace main {

std::optional<std::string> zeichne_archiv(App&, bool) { return std::nullopt; }

void fuehre_archivaktion_aus(App& app, const std::string& aktion) {
    if (aktion == "csv") ui::archiv::speichere_plan_csv(app.archiv.plan, app.status, app.status_fehler);
}

void setze_archivordner(App& app, const std::filesystem::path& ordner) {
    app.archiv.ordner = ordner;
    ui::leere(app.archiv.bestand);
    ui::leere(app.archiv.plan);
    ui::leere(app.archiv.angelegt);
}

}  // namespace main
