#pragma once
// Reading and saving einstellungen.json in the data folder; the API key goes to the credential store.
#include <string>
#include <string_view>

#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "jsonwert/struktur.h"

namespace einstellungen {

// The settings of einstellungen.json, or the defaults when it is missing or unusable; then, when
// the key is blank, the key from the credential store. Never fails.
Settings lade_einstellungen();

// Moves the key into the credential store and writes the file without it; the caller's record
// stays unchanged. Only failures of writing the file are reported, as the OS error text.
gemein::Erfolg speichere_einstellungen(const Settings& settings);

// The indented file form: one member per line, lists spread over lines, no final line break.
std::string einstellungen_text(const Settings& settings);

// Reads settings from an object (fields in any order, missing ones at their defaults) or an array
// (fields in order, possibly fewer).
gemein::Resultat<Settings> lies_einstellungen(const jsonwert::Leser& leser, const jsonwert::Wert& wert);

// Forgets what this run learned about the stored key and the settings file, as at a fresh start.
void vergiss_sitzungsstand();

}  // namespace einstellungen
