#pragma once
// The command-line options "--lang" and "--theme": the value is the argument after the first option.
#include <optional>
#include <string>
#include <vector>

namespace main {

// English for "en", German for "de" (ASCII letter case ignored); none for anything else.
std::optional<bool> englisch_laut_argumenten(const std::vector<std::string>& argumente);

// Dark for exactly "dark", light for exactly "light"; none for anything else.
std::optional<bool> dunkel_laut_argumenten(const std::vector<std::string>& argumente);

// The language flag: the option, else the desktop's language (German only when it is German).
bool englisch(const std::vector<std::string>& argumente, bool oberflaeche_deutsch);

}  // namespace main
