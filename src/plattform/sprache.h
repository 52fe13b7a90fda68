#pragma once
// The desktop's user-interface language, as the locale environment gives it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plattform {

// Reads one environment variable; none when it is not set.
using Umgebung = std::function<std::optional<std::string>(const char*)>;

// The locale name in force for messages: the first entry of LANGUAGE, else LC_ALL, else LC_MESSAGES,
// else LANG; the first of them that is set and not empty. Empty when none is.
std::string oberflaechensprache(const Umgebung& umgebung);

// True for a German locale name ("de", "de_AT.UTF-8", "de-CH", "de@euro"); only the language counts.
bool ist_deutsch(std::string_view locale);

// The desktop's language is German (read from the process environment).
bool oberflaeche_deutsch();

}  // namespace plattform
