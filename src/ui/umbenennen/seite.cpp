/*
 * Draws the page as a column of cards and reports what was clicked. Settings and choices are
 * edited in place in the app's state, whereas analysing and applying are only returned as wishes,
 * so no job starts while the page is being drawn. The suggestions are the one part shared with
 * worker threads and are touched under their lock.
 */
#include "ui/umbenennen/seite.h"

#include <mutex>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/einstellungen/modell_aufwand.h"
#include "ui/mod/pfadliste.h"
#include "ui/umbenennen/auswahl.h"
#include "ui/umbenennen/vorschlaege.h"

namespace ui::umbenennen {

namespace {

using ::einstellungen::tr;

}  // namespace

void abschnitt_auswahl(main::UmbenennenZustand& z) {
    stil::ueberschrift(stil::SYMBOL_ORDNER_OFFEN, tr("Was soll benannt werden?", "What should be named?"),
                       tr("Ordner oder PDFs auch hierher ziehen", "or drag folders or PDFs here"));
    stil::abstand(6.0f);
    // Both path lists come from the same function; separate ID scopes keep the controls of a
    // folder row apart from those of a file row at the same position.
    ImGui::PushID("ordner");
    ui::pfadliste(z.ordner, stil::SYMBOL_ORDNER_OFFEN, tr("Kein Ordner gewählt.", "No folder selected."));
    ImGui::PopID();
    ImGui::PushID("dateien");
    ui::pfadliste(z.dateien, stil::SYMBOL_DATEI, "");
    ImGui::PopID();
    // Comes after the lists, so a path picked now is shown from the next frame on.
    auswahl_ordner_dateien(z.ordner, z.dateien);
    stil::abstand(8.0f);
    ImGui::Checkbox(tr("Unterordner einbeziehen", "Include subfolders"), &z.unterordner);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    auswahl_frische_scans(z.nur_frische);
    auswahl_alle_dokumente(z.nur_frische);
    stil::abstand(8.0f);
    ui::texterkennung_wahl(z.texterkennung);
    stil::abstand(8.0f);
    ui::anfragen_sparen(z.bekannte_uebernehmen, z.nur_name);
}

bool knopf_analysieren(bool beschaeftigt) {
    ImGui::BeginDisabled(beschaeftigt);
    const bool geklickt = stil::hauptknopf(stil::SYMBOL_START, tr("Analysieren", "Analyse"));
    ImGui::EndDisabled();
    // The disabled state already blocks clicks; the second test makes sure that no wish goes out
    // while a job is running, whatever the button returns.
    return geklickt && !beschaeftigt;
}

bool abschnitt_analyse(Settings& settings, const std::vector<claude::Modell>& modelle, bool beschaeftigt) {
    ui::modell_aufwand(settings, modelle);
    stil::abstand(8.0f);
    return knopf_analysieren(beschaeftigt);
}

main::Umbenennwunsch seite(main::App& app, bool beschaeftigt) {
    main::Umbenennwunsch w;
    stil::karte_beginn();
    abschnitt_auswahl(app.umbenennen);
    stil::karte_ende();
    stil::abstand(12.0f);
    stil::karte_beginn();
    w.analysieren = abschnitt_analyse(app.einstellungen, app.modelle, beschaeftigt);
    stil::karte_ende();
    stil::abstand(12.0f);
    // The list pointer may be null; the third card is then left out and uebernehmen keeps its
    // initial value.
    if (const auto& liste = app.umbenennen.vorschlaege) {
        // Held for the whole card: the analysis workers write their rows under the same lock.
        std::lock_guard<std::mutex> sperre(liste->sperre);
        // Emptiness is tested under the lock too, because the analysis job replaces the whole
        // vector from its own thread.
        if (!liste->wert.empty()) {
            stil::karte_beginn();
            // Gets the bare vector while the lock is held. Code below it must not lock sperre
            // again, since std::mutex is not recursive.
            w.uebernehmen = abschnitt_vorschlaege(liste->wert, beschaeftigt);
            stil::karte_ende();
        }
    }
    return w;
}

}  // namespace ui::umbenennen
