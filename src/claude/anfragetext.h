#pragma once
// The JSON text of a Messages API request body. The content blocks, with their Base64 data that may be
// tens of megabytes, are written once per call and spliced into the body of every attempt.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "claude/inhaltsblock.h"

namespace claude {

std::string base64(const std::string& bytes);

// The "messages" value of the body: one user message holding the blocks in order, written as it
// stands at the top level of the body (indented by two spaces per level, keys in ascending order).
std::string nachrichten_text(const std::vector<Inhaltsblock>& bloecke);

struct Anfrageoptionen {
    std::string modell;  // trimmed
    std::string aufwand; // "low" ... "max"
    bool mit_aufwand = true;
    bool mit_fallbacks = false;
};

// The whole body, exactly as nlohmann::json::dump(2) would write the equivalent tree.
std::string anfragetext(const Anfrageoptionen& optionen, const std::string& system, const nlohmann::json& schema,
                        const std::string& nachrichten);

}  // namespace claude
