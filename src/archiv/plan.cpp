/*
 * Translates a PlanArt into its CSV word or special folder, and a byte back into a PlanArt.
 */
#include "archiv/plan.h"

namespace archiv {

std::string_view csv_wort(PlanArt art) {
    switch (art) {
        case PlanArt::Normal: return "";
        case PlanArt::Unklar: return "unklar";
        case PlanArt::NichtLesbar: return "nicht lesbar";
        case PlanArt::Sammelscan: return "Sammelscan";
        case PlanArt::Doppelt: return "doppelt";
        case PlanArt::Unveraendert: return "unver\u00e4ndert";
    }
    // Reached only by a value that names no kind; with no default case, the compiler can warn when
    // a new kind is not handled above.
    return "";
}

std::string_view sonderordner(PlanArt art) {
    switch (art) {
        case PlanArt::Unklar: return ORDNER_UNKLAR;
        case PlanArt::NichtLesbar: return ORDNER_NICHT_LESBAR;
        case PlanArt::Sammelscan: return ORDNER_SAMMELSCANS;
        case PlanArt::Doppelt: return ORDNER_DOPPELT;
        case PlanArt::Normal:
        case PlanArt::Unveraendert: return "";
    }
    return "";
}

std::optional<PlanArt> planart_aus(std::uint8_t wert) {
    // Unveraendert must stay the highest value: 5 is accepted, 6 gives none.
    if (wert > static_cast<std::uint8_t>(PlanArt::Unveraendert)) return std::nullopt;
    return static_cast<PlanArt>(wert);
}

}  // namespace archiv
