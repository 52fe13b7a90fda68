// The transfer screen's side of the seam. Its body follows; until then the page shows its header
// only, while the actions it will request already start their jobs.
#include <memory>
#include <mutex>

#include "main/nahtstellen.h"
#include "uebertragen/altes_archiv.h"
#include "ui/uebertragen/jobs.h"

namespace main {

std::optional<std::string> zeichne_uebertragen(App&, bool, bool) { return std::nullopt; }

void fuehre_uebertragaktion_aus(App& app, const std::string& aktion) {
    auto& z = app.uebertragen;
    if (aktion == "pruefen") {
        if (!z.alt || !z.neu) return;
        ui::leere(z.ergebnis);
        job::starte(z.job, ui::uebertragen::pruefe_vorschau, *z.alt, *z.neu, z.vorschau);
    } else if (aktion == "uebertragen") {
        std::shared_ptr<::uebertragen::Vorschau> vorschau;
        {
            std::lock_guard<std::mutex> g(z.vorschau->sperre);
            vorschau = z.vorschau->wert;
        }
        if (!vorschau) return;
        const bool schlagwoerter = z.schlagwoerter.value_or(app.einstellungen.schlagwoerter_schreiben);
        job::starte(z.job, ui::uebertragen::uebertrage_namen, ::uebertragen::Vorschau(*vorschau), schlagwoerter,
                    z.vorschau, z.ergebnis);
    }
}

std::optional<std::filesystem::path> altes_archiv(const std::filesystem::path& neues_archiv) {
    return uebertragen::altes_archiv(neues_archiv);
}

}  // namespace main
