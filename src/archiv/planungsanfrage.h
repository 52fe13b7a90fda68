#pragma once
// What every request of the planning shares: prompt rows built from document texts, the reading
// of ids in answers, the schemas, and the request itself (the analysis system prompt, one text
// block, a schema).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "einstellungen/settings.h"
#include "gemein/resultat.h"

namespace archiv {

// A field of a prompt row: the first `zeichen` code points of the text, with every line break and
// tab turned into a blank, so that the text of one document cannot add rows of its own.
std::string zeilenfeld(std::string_view text, std::size_t zeichen = std::numeric_limits<std::size_t>::max());

// The id of an answer element: a whole JSON number that is not negative (7, not 7.0, -7 or "7").
std::optional<std::uint64_t> lies_id(const nlohmann::json& wert);

// {"type":"object","properties":…,"required":[every property, in the given order],
// "additionalProperties":false}.
using Eigenschaften = std::vector<std::pair<std::string, nlohmann::json>>;
nlohmann::json objekt_schema(const Eigenschaften& eigenschaften);
// An object with the one array property `name` whose items follow `element`.
nlohmann::json listen_schema(const std::string& name, const nlohmann::json& element);

// One planning request: the system prompt of the document analysis, the prompt as the one text
// block, the schema. The answer, or the client's error text unchanged.
gemein::Resultat<nlohmann::json> frage_planung(const Settings& settings, const std::string& prompt,
                                               const nlohmann::json& schema);

}  // namespace archiv
