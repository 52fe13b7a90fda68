#pragma once
// The models the API key may use, from the Claude Models API.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "einstellungen/settings.h"
#include "gemein/resultat.h"

namespace claude {

struct Modell {
    std::string id;
    std::string display_name;  // the id again when the service gives none

    bool operator==(const Modell&) const = default;
};

// The next entry of the answer's "data" array from position i on, skipping entries without a text "id";
// i then stands behind it. None at the end.
std::optional<Modell> naechstes_modell(const nlohmann::json& daten, std::size_t& i);

// One GET of /v1/models?limit=100, no retry: a non-empty list in the service's order, or the user's
// error text. Blocks the calling thread; the application runs it on a thread of its own.
gemein::Resultat<std::vector<Modell>> rufe_modelle_ab(const Settings& settings);

}  // namespace claude
