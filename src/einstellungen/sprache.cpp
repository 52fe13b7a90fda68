/*
 * Defines the language flag, which starts out as German.
 */
#include "einstellungen/sprache.h"

namespace einstellungen {

std::atomic<bool> ENGLISCH{false};

}  // namespace einstellungen
