#include "ui/archiv/plangruppen.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

namespace ui::archiv {

Plangruppen gruppiere_plan(std::shared_ptr<const ::archiv::Plan> plan) {
    Plangruppen g;
    g.plan = std::move(plan);
    if (!g.plan) return g;
    std::unordered_map<std::string_view, std::string_view> beschreibung;
    for (const auto& o : g.plan->ordner) beschreibung[o.pfad] = o.beschreibung;
    // A plan comes sorted by folder, so a group is as a rule one run of entries; a folder met again
    // after another one still joins its group.
    std::unordered_map<std::string_view, std::size_t> gruppe_des_ordners;
    const auto& eintraege = g.plan->eintraege;
    std::size_t aktuell = 0;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const std::string& ordner = eintraege[i].neuer_ordner;
        if (g.gruppen.empty() || g.gruppen[aktuell].ordner != ordner) {
            const auto [platz, neu] = gruppe_des_ordners.try_emplace(ordner, g.gruppen.size());
            if (neu) g.gruppen.push_back(Plangruppe{ordner, {}, std::nullopt, {}});
            aktuell = platz->second;
        }
        g.gruppen[aktuell].eintraege.push_back(i);
        const auto art = static_cast<std::size_t>(eintraege[i].art);
        if (art < g.je_art.size()) ++g.je_art[art];
    }
    // std::string orders by unsigned bytes: "_Unklar" after "Steuer" and before "privat".
    std::sort(g.gruppen.begin(), g.gruppen.end(),
              [](const Plangruppe& a, const Plangruppe& b) { return a.ordner < b.ordner; });
    for (Plangruppe& gruppe : g.gruppen) {
        gruppe.kopf = fmt::format("{}   ({})", gruppe.ordner, gruppe.eintraege.size());
        if (const auto b = beschreibung.find(gruppe.ordner); b != beschreibung.end())
            gruppe.beschreibung = std::string(b->second);
    }
    return g;
}

const Plangruppen& plangruppen(Planansicht& ansicht, const std::shared_ptr<const ::archiv::Plan>& plan) {
    if (!ansicht.gruppen || ansicht.gruppen->plan != plan) {
        ansicht.gruppen = gruppiere_plan(plan);
        ansicht.hoehen.assign(ansicht.gruppen->gruppen.size(), {});
    }
    return *ansicht.gruppen;
}

}  // namespace ui::archiv
