#pragma once
// The transfer screen: the two archives and the check, the preview with the transfer button, the
// summary of the last run or undo, and the earlier runs that can be undone. It changes no file
// itself: the check and the transfer are returned as actions, the undo is started by its button.
#include <filesystem>
#include <memory>
#include <string>

#include "main/app.h"
#include "uebertragen/records.h"

namespace ui::uebertragen {

// The body; writes "pruefen" or "uebertragen" into the action slot.
void seite(UebertragenZustand& zustand, bool beschaeftigt, bool schlagwoerter_vorgabe, std::string& aktion);

// Section 1: both archives, the keyword option and the check button.
void abschnitt_archive(UebertragenZustand& zustand, bool beschaeftigt, bool schlagwoerter_vorgabe,
                       std::string& aktion);
void archivwahl(UebertragenZustand& zustand, bool schlagwoerter_vorgabe, std::string& aktion);
// One chooser row: the folder or "noch nicht gewählt", and "Wählen"; the folder chosen, if any.
std::optional<std::filesystem::path> archivzeile(const std::optional<std::filesystem::path>& ordner, const char* kennung);
void knopf_pruefen(const UebertragenZustand& zustand, std::string& aktion);

// What a chosen folder changes: the new archive brings its old one while none is set; the preview
// and the last summary are gone. Folders are kept in canonical form; one whose path is not valid
// text is not taken, and `abgewiesen` says why.
void waehle_neues_archiv(UebertragenZustand& zustand, const std::filesystem::path& ordner);
void waehle_altes_archiv(UebertragenZustand& zustand, const std::filesystem::path& ordner);
// A folder dropped onto the screen: a new archive (it holds a report) or else the old one; the
// preview is gone, the last summary stays. Refused, with the reason in the status line, while a
// job of the screen runs and for a path that is not valid text.
void lege_ordner_ab(main::App& app, const std::filesystem::path& ordner);

}  // namespace ui::uebertragen
