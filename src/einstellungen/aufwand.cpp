/*
 * Translates effort levels between their enum values and their names, and reads them from parsed
 * JSON. One name table serves both directions, and an unknown name becomes an error that points at
 * its place in the JSON.
 */
#include "einstellungen/aufwand.h"

#include <array>

#include <fmt/format.h>

namespace einstellungen {

namespace {

// The index is the enum's numeric value, so the order must match the enumerators: index 2 is
// "high".
constexpr std::array<const char*, 5> NAMEN = {"low", "medium", "high", "xhigh", "max"};

gemein::Resultat<Aufwand> nach_name(const jsonwert::Leser& leser, const jsonwert::Wert& stelle,
                                    const std::string& name) {
    if (auto a = variante_nach_name(name)) return *a;
    return leser.fehler_bei(unbekannte_variante(name), stelle);
}

}  // namespace

const char* aufwand_name(Aufwand a) {
    const auto i = static_cast<std::size_t>(a);
    // A value outside the table yields "medium" instead of reading past its end.
    return i < NAMEN.size() ? NAMEN[i] : NAMEN[1];
}

std::optional<Aufwand> variante_nach_name(std::string_view name) {
    for (std::size_t i = 0; i < NAMEN.size(); ++i)
        if (name == NAMEN[i]) return static_cast<Aufwand>(i);
    return std::nullopt;
}

std::string unbekannte_variante(std::string_view name) {
    return fmt::format("unknown variant `{}`, expected one of `low`, `medium`, `high`, `xhigh`, `max`", name);
}

gemein::Resultat<Aufwand> lies_aufwand(const jsonwert::Leser& leser, const jsonwert::Wert& wert) {
    using jsonwert::Art;
    if (wert.art == Art::Text) return nach_name(leser, wert, wert.text);
    if (wert.art == Art::Objekt && wert.glieder.size() == 1) {
        const jsonwert::Glied& g = wert.glieder.front();
        auto a = nach_name(leser, wert, g.schluessel);
        if (!a) return a;
        // {"high": null} is accepted, {"high": 3} is a type error.
        if (g.wert.art != Art::Null) return leser.falscher_typ(g.wert, "unit variant");
        return a;
    }
    // Reached by numbers, lists and objects with no member or several.
    return leser.fehler_bei("expected value", wert);
}

}  // namespace einstellungen
