/*
 * Draws paths as removable rows and edits the caller's vector directly. pfadliste turns each entry
 * into display text, has pfadliste_zeile draw it and remembers the index whose button was clicked.
 * The row function measures its pieces before placing them and knows nothing of the list, so it
 * reports a click and leaves the removal to its caller.
 */
#include "ui/mod/pfadliste.h"

#include <optional>
#include <string>

#include <imgui_internal.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace ui {

bool knopf_entfernen() { return stil::textknopf(stil::SYMBOL_KREUZ, einstellungen::tr("Entfernen", "Remove")); }

bool pfadliste_zeile(char32_t zeichen, std::string_view text, std::string_view knopftext, bool knopf_aktiv) {
    const stil::Palette& p = stil::farben();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 knopf = stil::knopfgroesse(stil::SYMBOL_KREUZ, knopftext, stil::art_textknopf());
    const float h_symbol = stil::textgroesse(stil::utf8(zeichen), 13.0f, stil::Familie::Icons).y;
    // A long text wraps before the button instead of pushing it out of the frame.
    const float links = ImGui::GetCursorScreenPos().x;
    const float rechts = ImGui::GetCurrentWindow()->WorkRect.Max.x;
    // What symbol, button and two gaps leave for the text, but at least 40: a width of 400 with
    // 13, 20 and spacing 8 gives 400 - 13 - 20 - 16 = 351.
    const float textbreite = ImMax(40.0f, rechts - links - h_symbol - knopf.x - 2.0f * abstand_x);
    const float h_text = stil::textgroesse(text, 12.5f, stil::Familie::Proportional, textbreite).y;
    stil::Zeile z = stil::zeile_beginn(ImMax(ImMax(h_symbol, h_text), knopf.y));
    stil::zeile_platz(z, h_symbol, abstand_x);
    stil::symbol(zeichen, 13.0f, p.grau);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_text, abstand_x);
    // Wraps at the width h_text was measured with; another width could give more lines than the
    // row has room for.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + textbreite);
    stil::text_einzeilig(text, 12.5f, p.text);
    ImGui::PopTextWrapPos();
    stil::zeile_merke(z);
    stil::zeile_platz_rechts(z, knopf);
    ImGui::BeginDisabled(!knopf_aktiv);
    const bool geklickt = stil::textknopf(stil::SYMBOL_KREUZ, knopftext) && knopf_aktiv;
    ImGui::EndDisabled();
    stil::zeile_merke(z);
    stil::zeile_ende(z);
    return geklickt;
}

void pfadliste(std::vector<std::filesystem::path>& pfade, char32_t zeichen, std::string_view leertext) {
    if (pfade.empty()) {
        stil::text(leertext, 12.5f, stil::farben().grau);
        return;
    }
    std::optional<std::size_t> entfernen;
    // Two lists in one window never share the identities of their remove buttons.
    ImGui::PushID(&pfade);
    for (std::size_t i = 0; i < pfade.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        // Paths of the file system need not be valid UTF-8; the display never breaks on them.
        const std::string anzeige = gemein::utf8_verlustbehaftet(pfade[i].string());
        if (pfadliste_zeile(zeichen, anzeige, einstellungen::tr("Entfernen", "Remove"))) entfernen = i;
        ImGui::PopID();
    }
    ImGui::PopID();
    // Erasing inside the loop would shift the entries still to be drawn.
    if (entfernen && *entfernen < pfade.size()) pfade.erase(pfade.begin() + static_cast<std::ptrdiff_t>(*entfernen));
}

}  // namespace ui
