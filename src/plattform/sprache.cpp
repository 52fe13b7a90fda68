/*
 * Finds the message language from environment variables and tests whether it is German. The lookup
 * comes in as a function, so the order of precedence works without the process environment;
 * oberflaeche_deutsch supplies std::getenv.
 */
#include "plattform/sprache.h"

#include <cstdlib>

namespace plattform {

std::string oberflaechensprache(const Umgebung& umgebung) {
    // LANGUAGE is a priority list "de:en"; its first entry is the wanted language.
    if (auto liste = umgebung("LANGUAGE")) {
        // Without a colon find gives npos and the whole value is taken; ":en" gives an empty entry
        // and falls through to the locale variables.
        const std::string erste = liste->substr(0, liste->find(':'));
        if (!erste.empty()) return erste;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto wert = umgebung(name); wert && !wert->empty()) return *wert;
    }
    return {};
}

bool ist_deutsch(std::string_view locale) {
    if (locale.size() < 2 || (locale[0] != 'd' && locale[0] != 'D') || (locale[1] != 'e' && locale[1] != 'E'))
        return false;
    if (locale.size() == 2) return true;
    // A separator must follow, so "den" is not taken for German.
    const char danach = locale[2];
    return danach == '_' || danach == '-' || danach == '.' || danach == '@';
}

bool oberflaeche_deutsch() {
    return ist_deutsch(oberflaechensprache([](const char* name) -> std::optional<std::string> {
        const char* wert = std::getenv(name);
        if (wert == nullptr) return std::nullopt;
        return std::string(wert);
    }));
}

}  // namespace plattform
