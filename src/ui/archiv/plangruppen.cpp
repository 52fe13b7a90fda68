#include "ui/archiv/plangruppen.h"

#include <map>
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
    // std::string orders by unsigned bytes: "_Unklar" after "Steuer" and before "privat".
    std::map<std::string_view, std::vector<std::size_t>> nach_ordner;
    const auto& eintraege = g.plan->eintraege;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        nach_ordner[eintraege[i].neuer_ordner].push_back(i);
        const auto art = static_cast<std::size_t>(eintraege[i].art);
        if (art < g.je_art.size()) ++g.je_art[art];
    }
    g.gruppen.reserve(nach_ordner.size());
    for (auto& [ordner, liste] : nach_ordner) {
        Plangruppe gruppe;
        gruppe.ordner = std::string(ordner);
        gruppe.kopf = fmt::format("{}   ({})", ordner, liste.size());
        gruppe.eintraege = std::move(liste);
        if (const auto b = beschreibung.find(ordner); b != beschreibung.end()) gruppe.beschreibung = std::string(b->second);
        g.gruppen.push_back(std::move(gruppe));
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
