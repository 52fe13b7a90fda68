#pragma once
// The settings screen: API key and model list, people, fixed abbreviations, own naming rules and
// the general options. Every edit goes straight into the settings; saving is the autosave's job.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "claude/modelle.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "main/app.h"

namespace ui::einstellungen {

// The screen's parts of the App.
struct Teile {
    Settings& settings;
    const std::vector<claude::Modell>& modelle;
    bool& schluessel_sichtbar;
    bool laedt;  // a model-list request is under way
    std::optional<main::Meldung>& modell_meldung;
    ::einstellungen::Paar& neue_person;
    ::einstellungen::Paar& neue_abkuerzung;
};

// The five cards; true when the key is to be checked (the model list requested) this frame.
bool seite(const Teile& teile);

void abschnitt_api(const Teile& teile, bool& pruefen);
void abschnitt_personen(const Teile& teile);
void abschnitt_abkuerzungen(const Teile& teile);
void abschnitt_regeln(Settings& settings);
void abschnitt_allgemein(Settings& settings);

void scanner_ordner(Settings& settings);
void gleichzeitige_anfragen(Settings& settings);
void zeile_datenordner();

}  // namespace ui::einstellungen
