#pragma once
// The plan as the plan view shows it: its entries grouped by folder once per plan, the folder
// descriptions and the count of each kind, and the view's own state that outlives one plan.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archiv/plan.h"

namespace ui::archiv {

// At most this many file rows per opened folder.
inline constexpr std::size_t ZEILEN_JE_ORDNER = 500;

struct Plangruppe {
    std::string ordner;                      // PlanEintrag.neuer_ordner
    std::vector<std::size_t> eintraege;      // positions in Plan.eintraege, in plan order
    std::optional<std::string> beschreibung;  // of the folder in Plan.ordner; the later one of two
    std::string kopf;                        // "{}   ({})"
};

struct Plangruppen {
    std::shared_ptr<const ::archiv::Plan> plan;  // kept, so the groups never outlive their plan
    std::vector<Plangruppe> gruppen;             // by folder text, ascending byte order
    std::array<std::size_t, 6> je_art{};         // entries of each PlanArt by its byte value
};

Plangruppen gruppiere_plan(std::shared_ptr<const ::archiv::Plan> plan);

// The plan view's state on the main thread.
struct Planansicht {
    std::optional<Plangruppen> gruppen;  // of the plan shown last; made anew for another plan
    std::set<std::string> offen;         // opened folders, by their text, across plans
    // Heights of the tree's rows as last drawn, per group: header, description, file rows, and
    // the line of the rows beyond the limit.
    std::vector<std::vector<float>> hoehen;
};

// The groups of the plan, grouped anew only when it is another plan than last time.
const Plangruppen& plangruppen(Planansicht& ansicht, const std::shared_ptr<const ::archiv::Plan>& plan);

}  // namespace ui::archiv
