/*
 * Estimates the cost of an analysis by multiplying the number of files by fixed token counts and
 * the list price of the model. The estimate is given as a range, and the text line is built from
 * it.
 */
#include "ui/archiv/kostenschaetzung.h"

#include <algorithm>

#include <fmt/format.h>

#include "claude/verbrauch.h"
#include "einstellungen/sprache.h"

namespace ui::archiv {

std::uint64_t eingabetoken(inhalt::Texterkennung texterkennung) {
    const auto i = static_cast<std::size_t>(texterkennung);
    // The enum value serves as index, so its order must match the table; larger values count as
    // the third entry.
    return token_schaetzung[std::min<std::size_t>(i, 2)];
}

std::uint64_t ausgabetoken(einstellungen::Aufwand aufwand) {
    const auto i = static_cast<std::size_t>(aufwand);
    // The output figures start at index 3: effort 1 reads entry 4, which is 900.
    return i <= 2 ? token_schaetzung[3 + i] : TOKEN_AUSGABE_HOECHST;
}

std::uint64_t zu_analysieren(std::uint64_t noch_offen, std::uint64_t probelauf) {
    // Zero means no trial run. With a trial of 100, 5000 open files give 100 and 40 give 40.
    return probelauf > 0 ? std::min(noch_offen, probelauf) : noch_offen;
}

std::optional<Kostenschaetzung> schaetze_kosten(std::uint64_t dateien, const std::string& modell,
                                                einstellungen::Aufwand aufwand, inhalt::Texterkennung texterkennung) {
    const auto preis = claude::preis(modell);
    if (!preis) return std::nullopt;
    const double n = static_cast<double>(dateien);
    const double t_ein = static_cast<double>(eingabetoken(texterkennung));
    const double t_aus = static_cast<double>(ausgabetoken(aufwand));
    // Prices count per million tokens. At assumed prices of 3 and 15 dollars, 1000 files with 4500
    // input and 900 output tokens cost 1000 * (13,500 + 13,500) / 1,000,000 = 27 dollars, shown as
    // a range of 16.2 to 43.2.
    const double kosten = n * (preis->first * t_ein + preis->second * t_aus) / 1'000'000.0;
    return Kostenschaetzung{0.6 * kosten, 1.6 * kosten, n * (t_ein + t_aus) / 1'000'000.0};
}

std::string schaetzungszeile(std::uint64_t dateien, const std::string& modell, einstellungen::Aufwand aufwand,
                             inhalt::Texterkennung texterkennung) {
    using einstellungen::tr;
    const auto s = schaetze_kosten(dateien, modell, aufwand, texterkennung);
    if (!s)
        return tr("Für dieses Modell ist kein Preis hinterlegt – die tatsächlichen Kosten zeigt der Lauf.",
                  "No price is known for this model – the run will show the actual cost.");
    // Everything is rounded to whole numbers, so a very small run can read "0–0".
    return fmt::format(fmt::runtime(tr("Geschätzt: ca. {:.0f}–{:.0f} $ für {} Dateien (≈ {:.0f} Mio. Tokens). Die "
                                       "echten Kosten stehen nach den ersten 50 Dateien im Protokoll – zum Testen "
                                       "einfach dann abbrechen.",
                                       "Estimate: about ${:.0f}–{:.0f} for {} files (≈ {:.0f} M tokens). The actual "
                                       "cost appears in the log after the first 50 files – to test, simply cancel "
                                       "then.")),
                       s->niedrig, s->hoch, dateien, s->mio_tokens);
}

}  // namespace ui::archiv
