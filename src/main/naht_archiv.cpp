// The archive screen's side of the seam: its body, and the work its buttons ask for.
#include "job/job.h"
#include "main/nahtstellen.h"
#include "ui/archiv/archivordner.h"
#include "ui/archiv/scan.h"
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
    // The controls that ask for work are disabled while a job runs; a job is never replaced.
    if (job::beschaeftigt(z.job)) return;
    if (aktion == "erfassen") {
        ui::archiv::starte_scan(z);
    } else if (aktion == "analysieren") {
        if (!z.ordner) return;
        // The analysis job is not built yet: the plan stays as it is.
    } else if (aktion == "anlegen") {
        // The creation job is not built yet.
    } else if (aktion == "csv") {
        // Saving the plan as CSV is not built yet.
    }
}

void setze_archivordner(App& app, const std::filesystem::path& ordner) { ui::archiv::setze_archivordner(app, ordner); }

}  // namespace main
