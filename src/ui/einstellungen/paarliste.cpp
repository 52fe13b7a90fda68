#include "ui/einstellungen/paarliste.h"

#include <optional>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/mod/kontextmenue.h"

namespace ui {

namespace {

constexpr float BREITE_2 = 320.0f;

void feld(const char* kennung, const char* hinweis, std::string& wert, float breite) {
    ImGui::SetNextItemWidth(breite);
    if (hinweis)
        ImGui::InputTextWithHint(kennung, hinweis, &wert);
    else
        ImGui::InputText(kennung, &wert);
    stil::zustandsrahmen();
    textfeld_kontextmenue(wert);
}

}  // namespace

bool paarliste_zeile(::einstellungen::Paar& paar, float breite_1) {
    feld("##kurz", nullptr, paar.first, breite_1);
    ImGui::SameLine();
    feld("##lang", nullptr, paar.second, BREITE_2);
    ImGui::SameLine();
    return stil::textknopf(stil::SYMBOL_KREUZ, ::einstellungen::tr("Entfernen", "Remove"));
}

bool paarliste_knopf_hinzufuegen(const ::einstellungen::Paar& neu) {
    const bool moeglich = !gemein::trimme(neu.first).empty() && !gemein::trimme(neu.second).empty();
    ImGui::BeginDisabled(!moeglich);
    const bool geklickt = stil::knopf(stil::SYMBOL_PLUS, ::einstellungen::tr("Hinzufügen", "Add"));
    ImGui::EndDisabled();
    return geklickt && moeglich;
}

void paarliste_neu(std::vector<::einstellungen::Paar>& paare, ::einstellungen::Paar& neu, const char* hinweis_1,
                   const char* hinweis_2, float breite_1) {
    ImGui::PushID("neu");
    feld("##kurz", hinweis_1, neu.first, breite_1);
    ImGui::SameLine();
    feld("##lang", hinweis_2, neu.second, BREITE_2);
    ImGui::SameLine();
    if (paarliste_knopf_hinzufuegen(neu)) {
        paare.emplace_back(gemein::trimme(neu.first), gemein::trimme(neu.second));
        neu.first.clear();
        neu.second.clear();
    }
    ImGui::PopID();
}

void paarliste(std::vector<::einstellungen::Paar>& paare, ::einstellungen::Paar& neu, const char* hinweis_1,
               const char* hinweis_2, float breite_1) {
    std::optional<std::size_t> entfernen;
    for (std::size_t i = 0; i < paare.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (paarliste_zeile(paare[i], breite_1)) entfernen = i;
        ImGui::PopID();
    }
    if (entfernen) paare.erase(paare.begin() + static_cast<std::ptrdiff_t>(*entfernen));
    paarliste_neu(paare, neu, hinweis_1, hinweis_2, breite_1);
}

}  // namespace ui
