// The rename screen's side of the seam: its body, and the jobs its buttons ask for.
#include <variant>

#include "main/nahtstellen.h"
#include "ui/umbenennen/dokumente.h"
#include "ui/umbenennen/seite.h"

namespace main {

Umbenennwunsch zeichne_umbenennen(App& app, bool beschaeftigt) { return ui::umbenennen::seite(app, beschaeftigt); }

void starte_analyse(App& app) {
    UmbenennenZustand& z = app.umbenennen;
    auto dokumente = ui::umbenennen::sammle_dokumente(z.ordner, z.dateien, z.unterordner, z.nur_frische);
    if (const auto* nichts = std::get_if<ui::umbenennen::NichtsZuAnalysieren>(&dokumente)) {
        app.status = nichts->meldung;
        app.status_fehler = true;
        return;
    }
}

void starte_uebernahme(App&) {}

}  // namespace main
