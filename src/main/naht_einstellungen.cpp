// The settings screen's side of the seam.
#include "main/nahtstellen.h"
#include "ui/einstellungen/seite.h"

namespace main {

// Passes the page just the App parts it works with; a held modell_empfaenger tells it that a
// model-list request is in flight. The page's result goes back unchanged.
bool zeichne_einstellungen(App& app) {
    return ui::einstellungen::seite(ui::einstellungen::Teile{app.einstellungen, app.modelle, app.schluessel_sichtbar,
                                                            app.modell_empfaenger.has_value(), app.modell_meldung,
                                                            app.neue_person, app.neue_abkuerzung});
}

}  // namespace main
