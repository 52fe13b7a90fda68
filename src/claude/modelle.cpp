/*
 * Fetches the models from the Claude API and turns the JSON answer into pairs of id and display
 * name. The key and the address are checked first, then one request goes out, and only a 2xx
 * answer is parsed. The entries are pulled out one by one through a position that the caller
 * holds.
 */
#include "claude/modelle.h"

#include <algorithm>

#include <fmt/format.h>

#include "claude/client.h"
#include "claude/http.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace claude {

std::optional<Modell> naechstes_modell(const nlohmann::json& daten, std::size_t& i) {
    if (!daten.is_array()) return std::nullopt;
    while (i < daten.size()) {
        // The position moves on before the checks, so a skipped entry is not looked at again: with
        // two entries without an id and a usable third, i ends at 3.
        const auto& eintrag = daten[i++];
        if (!eintrag.is_object()) continue;
        const auto id = eintrag.find("id");
        if (id == eintrag.end() || !id->is_string()) continue;
        Modell m{id->get<std::string>(), {}};
        const auto name = eintrag.find("display_name");
        // A null or non-text display name falls back to the id; an empty text is kept.
        m.display_name = name != eintrag.end() && name->is_string() ? name->get<std::string>() : m.id;
        return m;
    }
    return std::nullopt;
}

gemein::Resultat<std::vector<Modell>> rufe_modelle_ab(const Settings& settings) {
    const std::string schluessel = gemein::trimme(settings.api_key);
    if (schluessel.empty()) return gemein::fehler(einstellungen::tr("Kein API-Schlüssel hinterlegt.", "No API key set."));
    if (auto geprueft = pruefe_api_schluessel(schluessel); !geprueft) return gemein::fehler(geprueft.fehler());
    auto url = api_adresse("/v1/models?limit=100");
    if (!url) return gemein::fehler(url.fehler());

    HttpAnfrage anfrage;
    anfrage.url = *url;
    anfrage.kopfzeilen = {"x-api-key: " + schluessel, "anthropic-version: 2023-06-01"};
    const HttpErgebnis ergebnis = sende_http(anfrage);
    if (ergebnis.art != HttpErgebnis::Art::Antwort)
        return gemein::fehler(
            fmt::format(fmt::runtime(einstellungen::tr("Keine Verbindung: {}", "No connection: {}")), ergebnis.fehler));

    const HttpAntwort& antwort = ergebnis.antwort;
    if (antwort.status < 200 || antwort.status > 299) return gemein::fehler(antwort_fehlertext(antwort, *url));
    nlohmann::json wert;
    // A body that could not be read is empty and fails here too, with the parser's message as the
    // error.
    try {
        wert = nlohmann::json::parse(antwort.body);
    } catch (const nlohmann::json::exception& e) {
        return gemein::fehler(e.what());
    }
    std::vector<Modell> modelle;
    if (wert.is_object()) {
        if (const auto daten = wert.find("data"); daten != wert.end()) {
            std::size_t i = 0;
            while (auto m = naechstes_modell(*daten, i)) modelle.push_back(std::move(*m));
        }
    }
    // Also reached when "data" is missing or not an array.
    if (modelle.empty()) return gemein::fehler(einstellungen::tr("Keine Modelle gefunden.", "No models found."));
    return modelle;
}

}  // namespace claude
