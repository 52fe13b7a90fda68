#include <atomic>
#include <bit>
#include <cstring>

#include "main/ablegen.h"
#include "main/app.h"
#include "main/autosave.h"
#include "main/modelle.h"
#include "main/nahtstellen.h"
#include "main/panels.h"
#include "plattform/ablage.h"
#include "stil/bilder.h"
#include "ui/uebertragen/verlauf.h"

namespace main {

std::atomic<std::uint32_t> FENSTER_SKALIERUNG{0};

namespace {

// The icon set follows the display scale: refreshed in the first frame and whenever it changes.
void erneuere_fenstersymbol(const Rahmen& rahmen) {
    const std::uint32_t neu = std::bit_cast<std::uint32_t>(rahmen.skala);
    if (FENSTER_SKALIERUNG.exchange(neu) == neu) return;
    if (rahmen.fenster != nullptr) stil::setze_fenster_icons(rahmen.fenster);
}

void lade_logo(App& app, const Rahmen& rahmen) {
    if (app.logo || !rahmen.lade_textur) return;
    stil::Bild bild = stil::logo().value_or(stil::Bild{1, 1, {0, 0, 0, 0}});  // no picture: header stays plain
    app.logo = rahmen.lade_textur(bild.breite, bild.hoehe, bild.rgba.data());
}

// The jobs of the screens not shown; the job panel of the shown one has polled it already.
bool hole_andere_jobs(App& app) {
    bool neu_zeichnen = false;
    // True when the slot's job delivered its summary now.
    auto hole = [&](std::optional<job::Job>& slot, Seite seite) {
        if (app.seite == seite || !slot) return false;
        const bool lief = !slot->ergebnis;
        const bool genommen = slot->hole_nachrichten();
        if (genommen || !slot->ergebnis) neu_zeichnen = true;
        return lief && slot->ergebnis.has_value();
    };
    hole(app.umbenennen.job, Seite::Umbenennen);
    // A creation that renamed the originals too has logged a transfer run, which the transfer
    // screen, perhaps shown meanwhile, offers to undo.
    if (hole(app.archiv.job, Seite::Archiv)) ui::uebertragen::lies_verlauf_neu(app.uebertragen);
    hole(app.uebertragen.job, Seite::Uebertragen);
    return neu_zeichnen;
}

}  // namespace

void App::update(Rahmen& rahmen) {
    bool neu_zeichnen = false;
    erneuere_fenstersymbol(rahmen);
    if (nimm_modellantwort(*this)) neu_zeichnen = true;
    verarbeite_ablage(*this, plattform::nimm_abgelegte());
    lade_logo(*this, rahmen);
    // Before the panels, so that a rename job's outcome meant for the status line shows there in
    // this frame and never in the job panel.
    if (nimm_umbenennmeldungen(*this)) neu_zeichnen = true;
    zeichne_panels(*this, neu_zeichnen);
    if (hole_andere_jobs(*this)) neu_zeichnen = true;
    if (speichere_nach_pause(*this, uhr())) neu_zeichnen = true;
    if (plattform::zieht_ueber_fenster()) zeichne_ablageflaeche(seite);
    rahmen.neu_zeichnen = neu_zeichnen;
}

}  // namespace main
