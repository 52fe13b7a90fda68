#pragma once
// What the transfer screen keeps for itself on the main thread: the preview as laid out (counted
// and filtered once per preview) and the list of earlier runs, read only when it may have changed.
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "uebertragen/records.h"

namespace ui::uebertragen {

// At most this many preview rows; the rest are in the log after the run.
inline constexpr std::size_t VORSCHAU_ZEILEN = 800;

struct Vorschauansicht {
    std::shared_ptr<const ::uebertragen::Vorschau> vorschau;  // the preview these figures are of
    std::array<std::size_t, 6> je_status{};                  // pairs of each PaarStatus by its value
    std::vector<std::size_t> zeilen;  // the pairs shown, in preview order: all but SchonErledigt
    bool weitere = false;             // more pairs than rows would follow
    std::vector<float> hoehen;        // of the rows as last drawn
};

// The figures of the preview, made anew only for another preview than last time.
const Vorschauansicht& vorschauansicht(Vorschauansicht& ansicht,
                                       const std::shared_ptr<const ::uebertragen::Vorschau>& vorschau);

// Pairs the run changes: WirdUmbenannt and MitSchlagwoertern.
std::size_t umzubenennen(const Vorschauansicht& ansicht);

struct Verlaufsliste {
    std::optional<std::vector<std::filesystem::path>> protokolle;  // newest first; none: to be read
    int zuletzt_gezeigt = -2;  // the frame the list was last drawn in
    bool job_lief = false;     // the screen was busy when the list was last drawn
};

}  // namespace ui::uebertragen
