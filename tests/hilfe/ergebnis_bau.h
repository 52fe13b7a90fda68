#pragma once
// A stored analysis result for tests: a recognisable bill of the Stadtwerke about a topic.
#include <cstdint>
#include <optional>
#include <string>

#include "analyse/records.h"

namespace testhilfe {

inline analyse::Ergebnis ergebnis(const std::string& thema, std::optional<std::uint64_t> seiten = std::nullopt,
                                  const std::string& datum = "2024-03-07",
                                  const std::string& zusammenfassung = "Die Stromabrechnung.") {
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    e.info.datum = datum;
    e.info.art = "Rechnung";
    e.info.thema = thema;
    e.info.absender = "Stadtwerke";
    e.info.schlagwoerter = {"Strom"};
    e.info.zusammenfassung = zusammenfassung;
    e.info.sicherheit = "hoch";
    e.weg = "Textebene";
    e.seiten = seiten;
    return e;
}

}  // namespace testhilfe
