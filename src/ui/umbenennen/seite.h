#pragma once
// The rename screen: what is to be named and how, model and effort with the analyse button, and
// the suggestion list. It edits its own state and the rows; the work it asks for is returned.
#include <vector>

#include "claude/modelle.h"
#include "einstellungen/settings.h"
#include "main/app.h"
#include "main/nahtstellen.h"

namespace ui::umbenennen {

// The three cards; the suggestions card only while the list holds rows.
main::Umbenennwunsch seite(main::App& app, bool beschaeftigt);

// Section 1: folders and files, subfolders, scope, text recognition, saving requests.
void abschnitt_auswahl(main::UmbenennenZustand& zustand);
// Section 2: model and effort, and "Analysieren"; true when it was clicked.
bool abschnitt_analyse(Settings& settings, const std::vector<claude::Modell>& modelle, bool beschaeftigt);
bool knopf_analysieren(bool beschaeftigt);

}  // namespace ui::umbenennen
