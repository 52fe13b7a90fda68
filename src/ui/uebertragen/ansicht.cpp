/*
 * Boils a preview down to counts per status and the indices of the pairs to list, and keeps both
 * until another preview object arrives.
 */
#include "ui/uebertragen/ansicht.h"

namespace ui::uebertragen {

using ::uebertragen::PaarStatus;

const Vorschauansicht& vorschauansicht(Vorschauansicht& ansicht,
                                       const std::shared_ptr<const ::uebertragen::Vorschau>& vorschau) {
    // Compares pointers, not contents. The stored pointer keeps the old preview alive, so a new
    // one cannot turn up at the same address. Null goes on to the reset below.
    if (ansicht.vorschau == vorschau && vorschau) return ansicht;
    ansicht = Vorschauansicht{};
    ansicht.vorschau = vorschau;
    if (!vorschau) return ansicht;
    const auto& paare = vorschau->paare;
    for (std::size_t i = 0; i < paare.size(); ++i) {
        const auto status = static_cast<std::size_t>(paare[i].status);
        if (status < ansicht.je_status.size()) ++ansicht.je_status[status];
        if (paare[i].status == PaarStatus::SchonErledigt) continue;
        // With 801 pairs to list, 800 get a row and the last one only sets weitere.
        if (ansicht.zeilen.size() < VORSCHAU_ZEILEN)
            ansicht.zeilen.push_back(i);
        else
            ansicht.weitere = true;
    }
    ansicht.hoehen.assign(ansicht.zeilen.size(), 0.0f);
    return ansicht;
}

std::size_t umzubenennen(const Vorschauansicht& ansicht) {
    return ansicht.je_status[static_cast<std::size_t>(PaarStatus::WirdUmbenannt)] +
           ansicht.je_status[static_cast<std::size_t>(PaarStatus::MitSchlagwoertern)];
}

}  // namespace ui::uebertragen
