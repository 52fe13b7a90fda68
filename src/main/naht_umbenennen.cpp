// The rename screen's side of the seam: its body, and the jobs its buttons ask for.
#include "einstellungen/sprache.h"
#include "job/job.h"
#include "main/nahtstellen.h"
#include "ui/umbenennen/analyse_job.h"
#include "ui/umbenennen/seite.h"
#include "ui/umbenennen/uebernahme_job.h"

namespace main {

Umbenennwunsch zeichne_umbenennen(App& app, bool beschaeftigt) { return ui::umbenennen::seite(app, beschaeftigt); }

void starte_analyse(App& app) {
    UmbenennenZustand& z = app.umbenennen;
    // A running job writes its rows by their place in the list; the list must not be replaced under it.
    if (job::beschaeftigt(z.job)) return;
    if (z.ordner.empty() && z.dateien.empty()) {
        app.status = einstellungen::tr("Nichts gewählt.", "Nothing selected.");
        app.status_fehler = true;
        return;
    }
    // The folders are listed on the job's thread, so a large tree never holds up the window; with
    // nothing to analyse there, the job ends failed with the reason and an empty log, which
    // nimm_umbenennmeldungen moves to the status line, and the rows stay as they were.
    job::starte(z.job, ui::umbenennen::analysiere_auswahl,
                ui::umbenennen::Dokumentauswahl{z.ordner, z.dateien, z.unterordner, z.nur_frische}, app.einstellungen,
                z.bekannte_uebernehmen, z.nur_name, z.texterkennung, z.vorschlaege);
}

bool nimm_umbenennmeldungen(App& app) {
    std::optional<job::Job>& slot = app.umbenennen.job;
    if (!slot) return false;
    const bool genommen = slot->hole_nachrichten();
    // A failed job with a log (every document failed, an internal error) keeps its panel: the log
    // says what went wrong with which file.
    if (!slot->ergebnis || slot->ausgang != job::Ausgang::Fehlschlag || !slot->protokoll.empty()) return genommen;
    app.status = *slot->ergebnis;
    app.status_fehler = true;
    slot.reset();
    return true;
}

void starte_uebernahme(App& app) {
    UmbenennenZustand& z = app.umbenennen;
    if (job::beschaeftigt(z.job)) return;
    job::starte(z.job, ui::umbenennen::uebernehme_vorschlaege, z.vorschlaege, app.einstellungen.schlagwoerter_schreiben);
}

}  // namespace main
