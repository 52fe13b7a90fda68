#pragma once
// What an analysis of the archive will roughly cost at list price: tokens per file by text
// recognition and effort, times the files that will be sent.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "einstellungen/settings.h"
#include "inhalt/inhalt.h"

namespace ui::archiv {

// Tokens per file: input for NurWoNoetig, Immer, Nie; output for low, medium, high. The two
// highest efforts take TOKEN_AUSGABE_HOECHST.
inline constexpr std::array<std::uint64_t, 6> token_schaetzung{4500, 6000, 2800, 500, 900, 1500};
inline constexpr std::uint64_t TOKEN_AUSGABE_HOECHST = 2500;

std::uint64_t eingabetoken(inhalt::Texterkennung texterkennung);
std::uint64_t ausgabetoken(einstellungen::Aufwand aufwand);

// The files the run will send: those still to analyse, and of them no more than a trial run takes.
std::uint64_t zu_analysieren(std::uint64_t noch_offen, std::uint64_t probelauf);

struct Kostenschaetzung {
    double niedrig = 0.0;     // US dollars
    double hoch = 0.0;
    double mio_tokens = 0.0;  // input and output, millions
};

// None when the model has no list price.
std::optional<Kostenschaetzung> schaetze_kosten(std::uint64_t dateien, const std::string& modell,
                                                einstellungen::Aufwand aufwand, inhalt::Texterkennung texterkennung);

// The line under the request note: "Geschätzt: ca. {}–{} $ für {} Dateien …", or the text for a
// model without a price.
std::string schaetzungszeile(std::uint64_t dateien, const std::string& modell, einstellungen::Aufwand aufwand,
                             inhalt::Texterkennung texterkennung);

}  // namespace ui::archiv
