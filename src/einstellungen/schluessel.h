#pragma once
// The API key's entry in the desktop's credential store (Secret Service): service "Aktenlotse",
// user "api_key". The key never goes into einstellungen.json.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "gemein/resultat.h"

namespace einstellungen {

struct Schluesseleintrag {
    std::string dienst;
    std::string benutzer;
};

// Every call of the store is given up after this time; a prompt still open is then dismissed. The
// unlock prompt of a locked keyring waits for the user's password, so the limit is generous.
inline constexpr std::chrono::milliseconds SCHLUESSEL_ZEITLIMIT{30000};
// For tests: another limit for the calls that follow.
void setze_schluessel_zeitlimit(std::chrono::milliseconds grenze);

// The entry, or the store's error when no credential store can be reached.
gemein::Resultat<Schluesseleintrag> schluesseleintrag();

// The stored secret exactly as stored; a missing entry is an error too.
gemein::Resultat<std::string> lies_geheimnis(const Schluesseleintrag& eintrag);
gemein::Erfolg speichere_geheimnis(const Schluesseleintrag& eintrag, std::string_view geheimnis);
gemein::Erfolg loesche_geheimnis(const Schluesseleintrag& eintrag);

}  // namespace einstellungen
