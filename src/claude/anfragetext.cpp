#include "claude/anfragetext.h"

#include <openssl/evp.h>

#include <algorithm>

namespace claude {

namespace {

// Broken UTF-8 in a text becomes U+FFFD instead of ending the request with an exception.
std::string schreibe_json(const nlohmann::json& wert) {
    return wert.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json quelle(const char* media_type) {
    return {{"data", 0}, {"media_type", media_type}, {"type", "base64"}};
}

// The block's form with the number 0 standing in for its Base64 data.
nlohmann::json form_ohne_daten(const Inhaltsblock& block) {
    if (const auto* text = std::get_if<Inhaltsblock::Text>(&block.wert))
        return {{"text", text->text}, {"type", "text"}};
    if (std::holds_alternative<Inhaltsblock::Pdf>(block.wert))
        return {{"source", quelle("application/pdf")}, {"type", "document"}};
    const auto& bild = std::get<Inhaltsblock::Bild>(block.wert);
    return {{"source", quelle(bild.media_type.c_str())}, {"type", "image"}};
}

const std::string* daten_von(const Inhaltsblock& block) {
    if (const auto* pdf = std::get_if<Inhaltsblock::Pdf>(&block.wert)) return &pdf->daten;
    if (const auto* bild = std::get_if<Inhaltsblock::Bild>(&block.wert)) return &bild->daten;
    return nullptr;
}

std::size_t base64_laenge(std::size_t n) { return (n + 2) / 3 * 4; }

void haenge_base64_an(std::string& ziel, const std::string& bytes) {
    const std::size_t anfang = ziel.size();
    ziel.resize(anfang + base64_laenge(bytes.size()) + 1);  // EVP_EncodeBlock writes a closing NUL
    auto* aus = reinterpret_cast<unsigned char*>(ziel.data() + anfang);
    const auto* ein = reinterpret_cast<const unsigned char*>(bytes.data());
    // Whole groups of three per piece, so the pieces join without padding in between.
    constexpr std::size_t STUECK = 3u * 1024u * 1024u;
    for (std::size_t pos = 0; pos < bytes.size(); pos += STUECK) {
        const std::size_t n = std::min(STUECK, bytes.size() - pos);
        aus += EVP_EncodeBlock(aus, ein + pos, static_cast<int>(n));
    }
    ziel.pop_back();
}

}  // namespace

std::string base64(const std::string& bytes) {
    std::string text;
    haenge_base64_an(text, bytes);
    return text;
}

std::string nachrichten_text(const std::vector<Inhaltsblock>& bloecke) {
    nlohmann::json inhalt = nlohmann::json::array();
    std::size_t datenmenge = 0;
    for (const auto& block : bloecke) {
        inhalt.push_back(form_ohne_daten(block));
        if (const auto* daten = daten_von(block)) datenmenge += base64_laenge(daten->size()) + 2;
    }
    const std::string vorlage = schreibe_json(nlohmann::json::array({{{"content", inhalt}, {"role", "user"}}}));

    // In the template the data members stand on lines of their own at a fixed depth; no text value can
    // hold a line break, so each match is the data of the next block that carries bytes.
    static const std::string DATENZEILE = "\n          \"data\": 0";
    std::string text;
    text.reserve(vorlage.size() + vorlage.size() / 4 + datenmenge);
    std::size_t pos = 0;
    auto block = bloecke.begin();
    const auto kopiere_eingerueckt = [&](std::size_t bis) {
        for (std::size_t i = pos; i < bis; ++i) {
            text.push_back(vorlage[i]);
            if (vorlage[i] == '\n') text.append("  ");  // the value stands one level deep in the body
        }
        pos = bis;
    };
    for (;;) {
        const std::size_t fund = vorlage.find(DATENZEILE, pos);
        if (fund == std::string::npos) break;
        while (daten_von(*block) == nullptr) ++block;
        const std::size_t wert = fund + DATENZEILE.size() - 1;
        kopiere_eingerueckt(wert);
        text.push_back('"');
        haenge_base64_an(text, *daten_von(*block));
        text.push_back('"');
        pos = wert + 1;
        ++block;
    }
    kopiere_eingerueckt(vorlage.size());
    return text;
}

std::string anfragetext(const Anfrageoptionen& optionen, const std::string& system, const nlohmann::json& schema,
                        const std::string& nachrichten) {
    nlohmann::json ausgabe = {{"format", {{"schema", schema}, {"type", "json_schema"}}}};
    if (optionen.mit_aufwand) ausgabe["effort"] = optionen.aufwand;
    nlohmann::json body = {
        {"max_tokens", 32000},
        {"messages", 0},
        {"model", optionen.modell},
        {"output_config", std::move(ausgabe)},
        {"system", nlohmann::json::array(
                       {{{"cache_control", {{"type", "ephemeral"}}}, {"text", system}, {"type", "text"}}})},
    };
    if (optionen.mit_fallbacks) body["fallbacks"] = "default";
    const std::string rahmen = schreibe_json(body);

    // The top-level member sits alone at an indentation of two: the match is unique.
    static const std::string MARKE = "\n  \"messages\": 0";
    const std::size_t stelle = rahmen.find(MARKE) + MARKE.size() - 1;
    std::string text;
    text.reserve(rahmen.size() + nachrichten.size());
    text.append(rahmen, 0, stelle);
    text.append(nachrichten);
    text.append(rahmen, stelle + 1, std::string::npos);
    return text;
}

}  // namespace claude
