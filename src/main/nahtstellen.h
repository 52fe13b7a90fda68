#pragma once
// Where the shell hands over to the screens: the screen bodies, the work they request, and the
// services of the archive and transfer screens. Each screen's file holds its side of this seam.
#include <filesystem>
#include <optional>
#include <string>

#include "main/app.h"

namespace main {

// Rename screen: draws its body; returns what was requested this frame.
struct Umbenennwunsch {
    bool analysieren = false;
    bool uebernehmen = false;
};
Umbenennwunsch zeichne_umbenennen(App& app, bool beschaeftigt);
// Gathers the documents and starts the analysis job, or says why there is nothing to analyse.
void starte_analyse(App& app);
// Starts the apply job on the accepted rows.
void starte_uebernahme(App& app);
// Applies the messages of the rename screen's job. An analysis that found nothing to analyse is no
// job: its reason goes to the status line with the error flag and the slot is emptied. True when
// messages were taken or the status changed (another frame is wanted).
bool nimm_umbenennmeldungen(App& app);

// Settings screen: draws its body; true when a key check was requested.
bool zeichne_einstellungen(App& app);

// Archive screen: draws its body; the action it requests ("csv", "anlegen", "erfassen",
// "analysieren") or none; and carries the action out.
std::optional<std::string> zeichne_archiv(App& app, bool beschaeftigt);
void fuehre_archivaktion_aus(App& app, const std::string& aktion);
// Sets the archive folder, empties inventory, plan and creation result, and starts the scan; refused
// with a status message while the screen is busy or for what is no folder.
void setze_archivordner(App& app, const std::filesystem::path& ordner);

// Transfer screen: draws its body; the action it requests ("uebertragen", "pruefen") or none.
std::optional<std::string> zeichne_uebertragen(App& app, bool beschaeftigt, bool schlagwoerter_vorgabe);
void fuehre_uebertragaktion_aus(App& app, const std::string& aktion);
// A folder dropped onto the transfer screen: the new archive (with its old one) or the old one.
void setze_uebertragordner(App& app, const std::filesystem::path& ordner);

}  // namespace main
