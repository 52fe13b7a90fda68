/*
 * Plays the part of the model for planning requests. The call operator first finds the stage from
 * the request's schema, then parses the rows of the prompt back into ids, fields or sender names,
 * and builds the JSON answer by asking the test's callback for each row. A callback that is not
 * set is replaced by a plain default. Apart from the callbacks no state is used, so an answer
 * depends on its request alone.
 */
#include "hilfe/planung_fake.h"

#include <nlohmann/json.hpp>

namespace testhilfe {

namespace {

// Splits at each " | ". A text without a separator gives one field, and empty fields are kept, so
// positions stay reliable.
std::vector<std::string> felder(const std::string& zeile) {
    std::vector<std::string> aus;
    std::size_t anfang = 0;
    for (;;) {
        const std::size_t ende = zeile.find(" | ", anfang);
        aus.push_back(zeile.substr(anfang, ende == std::string::npos ? std::string::npos : ende - anfang));
        if (ende == std::string::npos) return aus;
        anfang = ende + 3;
    }
}

}  // namespace

std::vector<std::string> textzeilen(std::string_view text) {
    std::vector<std::string> aus;
    std::size_t anfang = 0;
    for (;;) {
        const std::size_t ende = text.find('\n', anfang);
        aus.emplace_back(text.substr(anfang, ende == std::string_view::npos ? std::string_view::npos : ende - anfang));
        if (ende == std::string_view::npos) return aus;
        anfang = ende + 1;
    }
}

// Looks at the top-level properties first. The sender and assignment stages both ask for
// "zuordnung", so only the properties of its items tell them apart: "alt" for senders, "pfad" for
// folders. The is_object checks come before each lookup because value() throws on other JSON
// types, and a request without a schema object should simply count as Andere.
Planungsstufe planungsstufe(const FakeAnfrage& anfrage) {
    using Zeiger = nlohmann::json::json_pointer;
    const nlohmann::json schema = anfrage.schema();
    if (!schema.is_object()) return Planungsstufe::Andere;
    const nlohmann::json felder = schema.value(Zeiger("/properties"), nlohmann::json::object());
    if (!felder.is_object()) return Planungsstufe::Andere;
    if (felder.contains("ordner")) return Planungsstufe::Struktur;
    if (felder.contains("eintraege")) return Planungsstufe::Benennung;
    const nlohmann::json element = felder.value(Zeiger("/zuordnung/items/properties"), nlohmann::json::object());
    if (element.is_object() && element.contains("alt")) return Planungsstufe::Absender;
    if (element.is_object() && element.contains("pfad")) return Planungsstufe::Zuordnung;
    return Planungsstufe::Andere;
}

// Gives an empty text unless there is exactly one block, so the row parsers then find nothing.
std::string prompttext(const FakeAnfrage& anfrage) {
    const nlohmann::json bloecke = anfrage.inhalt();
    if (!bloecke.is_array() || bloecke.size() != 1) return "";
    return bloecke[0].value("text", "");
}

std::vector<Promptzeile> promptzeilen(const std::string& prompt) {
    std::vector<Promptzeile> aus;
    for (const std::string& z : textzeilen(prompt)) {
        std::size_t i = 0;
        while (i < z.size() && z[i] >= '0' && z[i] <= '9') ++i;
        // Lines without leading digits directly followed by the separator are headings or prose
        // and are skipped. "12 | 2024-01-31 | Brief | Miete" gives id 12 and three fields.
        if (i == 0 || z.compare(i, 3, " | ") != 0) continue;
        Promptzeile zeile;
        zeile.id = std::stoull(z.substr(0, i));
        zeile.felder = felder(z.substr(i + 3));
        aus.push_back(std::move(zeile));
    }
    return aus;
}

std::vector<std::string> absenderzeilen(const std::string& prompt) {
    std::vector<std::string> aus;
    const std::string zeichen = "×)";
    for (const std::string& z : textzeilen(prompt)) {
        if (!z.ends_with(zeichen)) continue;
        // Searching from the end keeps parentheses that belong to the name: "Bank (Berlin) (3×)"
        // gives "Bank (Berlin)".
        const std::size_t klammer = z.rfind(" (");
        if (klammer == std::string::npos) continue;
        aus.push_back(z.substr(0, klammer));
    }
    return aus;
}

FakeAntwort Planungsfake::operator()(const FakeAnfrage& anfrage) const {
    const Planungsstufe stufe = planungsstufe(anfrage);
    const std::string prompt = prompttext(anfrage);
    // Asked before the stage is handled, so a test can also make unrecognised requests fail here.
    if (fehler && fehler(stufe, prompt)) return api_fehler(400, "fake planning error");
    nlohmann::json antwort;
    switch (stufe) {
        case Planungsstufe::Absender: {
            antwort["zuordnung"] = nlohmann::json::array();
            for (const std::string& alt : absenderzeilen(prompt)) {
                // Without a callback each sender keeps its listed name.
                const std::string neu = absender ? absender(alt) : alt;
                if (!neu.empty()) antwort["zuordnung"].push_back({{"alt", alt}, {"neu", neu}});
            }
            break;
        }
        case Planungsstufe::Benennung: {
            antwort["eintraege"] = nlohmann::json::array();
            for (const Promptzeile& z : promptzeilen(prompt)) {
                // Field 0 is the date, so the default hands back kind and topic from fields 1 and
                // 2. at() throws if a row is too short, which shows up a changed prompt format.
                auto [art, thema] = benennung ? benennung(z) : std::pair{z.felder.at(1), z.felder.at(2)};
                antwort["eintraege"].push_back({{"id", z.id}, {"art", art}, {"thema", thema}});
            }
            break;
        }
        case Planungsstufe::Struktur: {
            antwort["ordner"] = nlohmann::json::array();
            for (const auto& [pfad, beschreibung] : struktur)
                antwort["ordner"].push_back({{"pfad", pfad}, {"beschreibung", beschreibung}});
            break;
        }
        case Planungsstufe::Zuordnung: {
            antwort["zuordnung"] = nlohmann::json::array();
            for (const Promptzeile& z : promptzeilen(prompt)) {
                // Without a callback no document is assigned, and the answer holds an empty list.
                const std::string pfad = zuordnung ? zuordnung(z) : "";
                if (!pfad.empty()) antwort["zuordnung"].push_back({{"id", z.id}, {"pfad", pfad}});
            }
            break;
        }
        case Planungsstufe::Andere:
            return api_fehler(400, "fake planning: not a planning request");
    }
    return erfolg(antwort);
}

}  // namespace testhilfe
