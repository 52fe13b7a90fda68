/*
 * Draws one row with two drop-down lists, for the model and for the effort, and writes a choice
 * straight into the Settings passed in. The setting holds the model's id, while the closed list
 * shows the display name looked up for it. The label functions and the two list bodies do not
 * depend on the row.
 */
#include "ui/einstellungen/modell_aufwand.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "einstellungen/sprache.h"
#include "stil/layout.h"
#include "stil/schriften.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace ui {

namespace {

using ::einstellungen::Aufwand;
using ::einstellungen::tr;

// The order of the entries in the list; a level left out here could not be chosen.
constexpr Aufwand AUFWAENDE[] = {Aufwand::Low, Aufwand::Medium, Aufwand::High, Aufwand::XHigh, Aufwand::Max};

}  // namespace

// Falls back to the id itself, so a stored model stays readable while the list is empty or no
// longer contains it.
std::string modellbezeichnung(const std::string& modell, const std::vector<claude::Modell>& modelle) {
    for (const claude::Modell& m : modelle)
        if (m.id == modell) return m.display_name;
    return modell;
}

// Without a default branch a compiler can warn when a new level has no label.
const char* aufwandbezeichnung(Aufwand aufwand) {
    switch (aufwand) {
    case Aufwand::Low: return tr("Niedrig – schnell, günstig", "Low – fast, cheap");
    case Aufwand::Medium: return tr("Mittel – empfohlen", "Medium – recommended");
    case Aufwand::High: return tr("Hoch – gründlicher", "High – more thorough");
    case Aufwand::XHigh: return tr("Sehr hoch", "Very high");
    case Aufwand::Max: return tr("Maximal – teuer", "Maximum – expensive");
    }
    // Reached only by a value that is none of the levels above.
    return "";
}

// A model missing from the list leaves no row marked, and the setting keeps its value until
// another is picked.
void modellauswahl(std::string& modell, const std::vector<claude::Modell>& modelle) {
    if (modelle.empty()) {
        ImGui::TextUnformatted(tr("Liste in den Einstellungen laden", "Load the list in Settings"));
        return;
    }
    for (std::size_t i = 0; i < modelle.size(); ++i) {
        const claude::Modell& m = modelle[i];
        // The index keeps rows apart for the toolkit even if two have the same text.
        ImGui::PushID(static_cast<int>(i));
        const std::string text = fmt::format("{}  ·  {}", m.display_name, m.id);
        const bool gewaehlt = m.id == modell;
        if (ImGui::Selectable(text.c_str(), gewaehlt) && !gewaehlt) modell = m.id;
        // Only in the frame in which the list opens; it starts keyboard navigation at the current
        // model.
        if (gewaehlt && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
}

void aufwandauswahl(Aufwand& aufwand) {
    for (Aufwand a : AUFWAENDE) {
        const bool gewaehlt = a == aufwand;
        ImGui::PushID(static_cast<int>(a));
        if (ImGui::Selectable(aufwandbezeichnung(a), gewaehlt) && !gewaehlt) aufwand = a;
        ImGui::PopID();
    }
}

void modell_aufwand_zeile(Settings& settings, const std::vector<claude::Modell>& modelle) {
    const stil::Palette& p = stil::farben();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    const float h_symbol = stil::textgroesse(stil::utf8(stil::SYMBOL_FUNKELN), 15.0f, stil::Familie::Icons).y;
    const float h_label = stil::textgroesse("A", 13.0f).y;
    const float h_feld = ImGui::GetFrameHeight();
    // The tallest element sets the row: heights of 18, 15 and 22 give 22.
    stil::Zeile z = stil::zeile_beginn(ImMax(ImMax(h_symbol, h_label), h_feld));

    // Each element follows the same steps: claim its place with its own height, draw, then record
    // it before the next one.
    stil::zeile_platz(z, h_symbol, abstand_x);
    stil::symbol(stil::SYMBOL_FUNKELN, 15.0f, p.akzent);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_label, abstand_x);
    stil::text_einzeilig(tr("Modell", "Model"), 13.0f, p.grau);
    stil::zeile_merke(z);

    stil::zeile_platz(z, h_feld, abstand_x);
    // Holds for the next item only, so it has to stand directly before the combo.
    ImGui::SetNextItemWidth(220.0f);
    const std::string geschlossen = modellbezeichnung(settings.modell, modelle);
    if (ImGui::BeginCombo("##modell", geschlossen.c_str())) {
        modellauswahl(settings.modell, modelle);
        // Belongs inside the branch: the toolkit allows EndCombo only after BeginCombo returned
        // true.
        ImGui::EndCombo();
    }
    stil::zustandsrahmen();
    stil::zeile_merke(z);

    // The extra 12 points set the effort pair apart from the model pair.
    stil::zeile_platz(z, h_label, abstand_x + 12.0f);
    stil::text_einzeilig(tr("Aufwand", "Effort"), 13.0f, p.grau);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_feld, abstand_x);
    ImGui::SetNextItemWidth(190.0f);
    if (ImGui::BeginCombo("##aufwand", aufwandbezeichnung(settings.aufwand))) {
        aufwandauswahl(settings.aufwand);
        ImGui::EndCombo();
    }
    stil::zustandsrahmen();
    stil::zeile_merke(z);
    stil::zeile_ende(z);
}

void modell_aufwand(Settings& settings, const std::vector<claude::Modell>& modelle) {
    modell_aufwand_zeile(settings, modelle);
}

}  // namespace ui
