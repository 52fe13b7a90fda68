/*
 * Reads the language and theme options from the argument list. An option that is absent or has an
 * unknown value gives an empty optional, so the caller's own default applies.
 */
#include "main/befehlszeile.h"

#include <algorithm>

#include "gemein/text.h"

namespace main {

namespace {

// The argument after the first occurrence of the option; the first argument is the program.
std::optional<std::string> wert_nach(const std::vector<std::string>& argumente, const char* option) {
    // Also keeps begin() + 1 valid for an empty list.
    if (argumente.size() < 2) return std::nullopt;
    const auto it = std::find(argumente.begin() + 1, argumente.end(), option);
    if (it == argumente.end() || it + 1 == argumente.end()) return std::nullopt;
    // The value is not checked here: "--lang --theme dark" yields "--theme", which the language
    // lookup turns into none.
    return *(it + 1);
}

}  // namespace

std::optional<bool> englisch_laut_argumenten(const std::vector<std::string>& argumente) {
    const auto wert = wert_nach(argumente, "--lang");
    if (!wert) return std::nullopt;
    const std::string klein = gemein::ascii_klein(*wert);
    if (klein == "en") return true;
    if (klein == "de") return false;
    return std::nullopt;
}

std::optional<bool> dunkel_laut_argumenten(const std::vector<std::string>& argumente) {
    const auto wert = wert_nach(argumente, "--theme");
    if (!wert) return std::nullopt;
    if (*wert == "dark") return true;
    if (*wert == "light") return false;
    return std::nullopt;
}

bool englisch(const std::vector<std::string>& argumente, bool oberflaeche_deutsch) {
    // An unknown value such as "fr" falls back to the desktop's language too.
    return englisch_laut_argumenten(argumente).value_or(!oberflaeche_deutsch);
}

}  // namespace main
