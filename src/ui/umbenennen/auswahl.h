#pragma once
// The controls of the rename screen's first section: folder and file choosers, scope, text
// recognition and the options that save requests. The last two serve the archive screen too.
#include <filesystem>
#include <functional>
#include <vector>

#include "inhalt/inhalt.h"
#include "plattform/dialog.h"

namespace ui {

// One radio row of the text recognition choice: sets modus to angeboten, with its grey note.
void texterkennung_auswahl(inhalt::Texterkennung& modus, inhalt::Texterkennung angeboten);
// "Texterkennung (OCR)" and the three radio rows under it.
void texterkennung_wahl(inhalt::Texterkennung& modus);
// "Anfragen sparen": reuse of recognised documents and name-only recognition, with their notes.
void anfragen_sparen(bool& bekannte_uebernehmen, bool& nur_name);

// A radio button and a grey note after it on the same line; true when clicked.
bool radio_mit_notiz(const char* text, bool aktiv, const char* notiz);

}  // namespace ui

namespace ui::umbenennen {

// The native dialogs the choosers open (tests put their own here).
struct Dialoge {
    std::function<std::vector<std::filesystem::path>()> ordner;
    std::function<std::vector<std::filesystem::path>(const plattform::Dateifilter&)> dateien;
};
extern Dialoge DIALOGE;

// "Ordner" and "Einzelne Dateien": each picked path not yet in its own list is appended.
void auswahl_ordner_dateien(std::vector<std::filesystem::path>& ordner, std::vector<std::filesystem::path>& dateien);
void auswahl_frische_scans(bool& nur_frische);
void auswahl_alle_dokumente(bool& nur_frische);

}  // namespace ui::umbenennen
