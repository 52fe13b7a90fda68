/*
 * Builds and sends the planning requests to Claude. Texts from documents pass through zeilenfeld
 * before they enter a prompt, objekt_schema and listen_schema describe the answer that is wanted,
 * frage_planung sends both, and lies_id then reads ids out of the answer. Nothing here keeps state
 * between calls.
 */
#include "archiv/planungsanfrage.h"

#include <algorithm>

#include "claude/client.h"
#include "claude/systemprompt.h"
#include "gemein/text.h"

namespace archiv {

namespace {

bool bricht_zeile(char32_t c) {
    switch (c) {
        case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case 0x85: case 0x2028: case 0x2029:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string zeilenfeld(std::string_view text, std::size_t zeichen) {
    std::string aus;
    // A lower bound only: a code point can take several bytes, and `zeichen` may be the largest
    // size_t, which must not be reserved.
    aus.reserve(std::min(text.size(), zeichen));
    std::size_t i = 0;
    for (std::size_t n = 0; n < zeichen && i < text.size(); ++n) {
        const std::size_t anfang = i;
        const char32_t c = gemein::naechstes_zeichen(text, i);
        // Each break becomes its own blank, so "a\r\nb" gives "a", two blanks and "b".
        if (bricht_zeile(c)) aus += ' ';
        else aus.append(text.substr(anfang, i - anfang));
    }
    return aus;
}

std::optional<std::uint64_t> lies_id(const nlohmann::json& wert) {
    if (wert.is_number_unsigned()) return wert.get<std::uint64_t>();
    // The JSON parser stores non-negative integers as unsigned; this branch takes signed values
    // built in code.
    if (wert.is_number_integer() && wert.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(wert.get<std::int64_t>());
    return std::nullopt;
}

nlohmann::json objekt_schema(const Eigenschaften& eigenschaften) {
    nlohmann::json felder = nlohmann::json::object();
    nlohmann::json pflicht = nlohmann::json::array();
    for (const auto& [name, schema] : eigenschaften) {
        felder[name] = schema;
        // The array keeps the given order, whereas the JSON object sorts its keys.
        pflicht.push_back(name);
    }
    return {{"type", "object"}, {"properties", felder}, {"required", pflicht}, {"additionalProperties", false}};
}

nlohmann::json listen_schema(const std::string& name, const nlohmann::json& element) {
    return objekt_schema({{name, {{"type", "array"}, {"items", element}}}});
}

gemein::Resultat<nlohmann::json> frage_planung(const Settings& settings, const std::string& prompt,
                                               const nlohmann::json& schema) {
    const std::vector<claude::Inhaltsblock> bloecke{claude::Inhaltsblock{claude::Inhaltsblock::Text{prompt}}};
    return claude::sende_anfrage(settings, claude::systemprompt(settings), bloecke, schema);
}

}  // namespace archiv
