/*
 * Keeps a running total of requests, tokens and cost for the whole process. The counts of one
 * answer are read and priced before the lock is taken, and only the adding happens under it. A
 * reader gets a copy made under the same lock, so it sees a booking whole or not at all.
 */
#include "claude/verbrauch.h"

#include "gemein/text.h"

namespace claude {

Verbrauchszaehler VERBRAUCHSZAEHLER;

Verbrauch verbrauch() {
    std::lock_guard<std::mutex> halt(VERBRAUCHSZAEHLER.sperre);
    return VERBRAUCHSZAEHLER.summe;
}

std::optional<std::pair<double, double>> preis(std::string_view modell) {
    const std::string id = gemein::trimme(modell);
    // The first matching row wins, so a longer prefix must stand before a shorter one that it
    // begins with.
    for (const auto& zeile : PREISTABELLE)
        if (std::string_view(id).starts_with(zeile.praefix)) return std::pair{zeile.eingabe, zeile.ausgabe};
    return std::nullopt;
}

namespace {

// Only a non-negative integer counts; anything else (null, negative, fraction, text) is 0.
std::uint64_t zahl(const nlohmann::json& usage, const char* name) {
    if (!usage.is_object()) return 0;
    const auto it = usage.find(name);
    if (it == usage.end()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return 0;
}

}  // namespace

void buche_verbrauch(const nlohmann::json& usage, const std::string& modell) {
    const std::uint64_t ein = zahl(usage, "input_tokens");
    const std::uint64_t aus = zahl(usage, "output_tokens");
    const std::uint64_t gelesen = zahl(usage, "cache_read_input_tokens");
    const std::uint64_t geschrieben = zahl(usage, "cache_creation_input_tokens");
    // For a model without a price the tokens still count, at a cost of 0.
    const auto [p_ein, p_aus] = preis(modell).value_or(std::pair{0.0, 0.0});
    // Prices are per million tokens. At 4.0 and 20.0, 1000 input, 2000 cache-written, 10000
    // cache-read and 500 output tokens give (4000 + 10000 + 4000 + 10000) / 1000000 = 0.028.
    const double kosten = (static_cast<double>(ein) * p_ein + static_cast<double>(geschrieben) * p_ein * 1.25 +
                           static_cast<double>(gelesen) * p_ein * 0.1 + static_cast<double>(aus) * p_aus) /
                          1'000'000.0;

    std::lock_guard<std::mutex> halt(VERBRAUCHSZAEHLER.sperre);
    Verbrauch& s = VERBRAUCHSZAEHLER.summe;
    s.anfragen += 1;
    s.eingabe += ein;
    s.ausgabe += aus;
    s.cache_gelesen += gelesen;
    s.cache_geschrieben += geschrieben;
    s.kosten += kosten;
}

}  // namespace claude
