#pragma once
// Names of the effort levels: their form in einstellungen.json and in requests.
#include <optional>
#include <string>
#include <string_view>

#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "jsonwert/struktur.h"

namespace einstellungen {

// "low", "medium", "high", "xhigh", "max".
const char* aufwand_name(Aufwand a);

// The level of an exact name, or none.
std::optional<Aufwand> variante_nach_name(std::string_view name);

// "unknown variant `{}`, expected one of `low`, `medium`, `high`, `xhigh`, `max`".
std::string unbekannte_variante(std::string_view name);

// A string holding a name, or an object whose single member has a name as key and null as value.
gemein::Resultat<Aufwand> lies_aufwand(const jsonwert::Leser& leser, const jsonwert::Wert& wert);

}  // namespace einstellungen
