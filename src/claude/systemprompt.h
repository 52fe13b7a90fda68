#pragma once
// The German system prompt that goes with every request to Claude.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "einstellungen/settings.h"

namespace claude {

// The fixed text; {0} abbreviations, {1} persons, {2} whom to name when unclear, {3} the user's own rules.
extern const std::string_view SYSTEMPROMPT_VORLAGE;

// One line "- {first} = {second}" per pair, in list order, joined by line feeds, none after the last.
std::string kuerzelliste(const std::vector<std::pair<std::string, std::string>>& paare);

// Built anew from the caller's copy of the settings for every request; never fails.
std::string systemprompt(const Settings& settings);

}  // namespace claude
