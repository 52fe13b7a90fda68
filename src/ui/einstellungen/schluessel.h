#pragma once
// The API key row of the settings screen and what its paste button does.
#include <optional>
#include <string>

#include "einstellungen/settings.h"
#include "main/app.h"

namespace ui::einstellungen {

// The paste button with the clipboard's text (none: no text there). Trims it; a key that is
// empty, or that holds a line break or another control character inside, is refused with an
// error in the message and the key stays. Otherwise the key is replaced, the message cleared,
// and true: the new key is to be checked at once.
bool setze_eingefuegten_schluessel(const char* ablage, Settings& settings, std::optional<main::Meldung>& meldung);

// Key field (masked unless sichtbar), "Einfügen", "Ein-/ausblenden", "Prüfen und Modelle laden".
void schluesselfeld(Settings& settings, bool& sichtbar, std::optional<main::Meldung>& meldung, bool& pruefen);

}  // namespace ui::einstellungen
