#pragma once
// The API key's entry in the desktop's credential store (Secret Service): service "Aktenlotse",
// user "api_key". The key never goes into einstellungen.json.
#include <string>
#include <string_view>

#include "gemein/resultat.h"

namespace einstellungen {

struct Schluesseleintrag {
    std::string dienst;
    std::string benutzer;
};

// The entry, or the store's error when no credential store can be reached.
gemein::Resultat<Schluesseleintrag> schluesseleintrag();

// The stored secret exactly as stored; a missing entry is an error too.
gemein::Resultat<std::string> lies_geheimnis(const Schluesseleintrag& eintrag);
gemein::Erfolg speichere_geheimnis(const Schluesseleintrag& eintrag, std::string_view geheimnis);
gemein::Erfolg loesche_geheimnis(const Schluesseleintrag& eintrag);

}  // namespace einstellungen
