/*
 * Draws two building blocks of a screen with ImGui: a heading with a glyph beside two stacked
 * texts, and a framed box with a glyph and one text. Both measure their parts first and open a row
 * as high as the tallest. Each part is then placed by its own height with zeile_platz, drawn, and
 * noted with zeile_merke before the next one is placed.
 */
#include "ui/mod/seitenkopf.h"

#include <string>

#include <imgui_internal.h>

#include "stil/farbe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace ui {

void seitenkopf(char32_t zeichen, std::string_view titel, std::string_view untertitel) {
    const stil::Palette& p = stil::farben();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    const float h_symbol = stil::textgroesse(stil::utf8(zeichen), 22.0f, stil::Familie::Icons).y;
    // Measured on the letter A, so the column counts one line per text whatever the texts hold.
    const float h_spalte = stil::textgroesse("A", 20.0f, stil::Familie::SemiBold).y + ImGui::GetStyle().ItemSpacing.y +
                           stil::textgroesse("A", 12.5f).y;
    stil::Zeile z = stil::zeile_beginn(ImMax(h_symbol, h_spalte));
    stil::zeile_platz(z, h_symbol, abstand_x);
    stil::symbol(zeichen, 22.0f, p.akzent);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_spalte, abstand_x + 4.0f);
    // The group makes both texts one ImGui item and starts the second line at the column's x, not
    // at the window's left edge.
    ImGui::BeginGroup();
    stil::text(titel, 20.0f, p.text, stil::Familie::SemiBold);
    stil::text(untertitel, 12.5f, p.grau);
    ImGui::EndGroup();
    stil::zeile_merke(z);
    stil::zeile_ende(z);
    stil::abstand(12.0f);
}

void abschnitt(char32_t zeichen, ImU32 farbe, std::string_view text) {
    const float verfuegbar = ImGui::GetContentRegionAvail().x;
    stil::Rahmenstil r;
    r.fuellung = stil::farben().erhoben;
    r.rand = stil::halbe_staerke(farbe);
    r.rand_breite = 1.0f;
    r.innen_links = r.innen_rechts = r.innen_oben = r.innen_unten = 10.0f;
    r.radius = 3.0f;
    // With 600 available the inside is 576 wide; with 100 the difference would be 76, so 120 is
    // used.
    r.innenbreite = ImMax(verfuegbar - 24.0f, 120.0f);
    stil::rahmen_beginn(r);
    const float h_text = stil::textgroesse("A", 12.5f).y;
    const float h_symbol = stil::textgroesse(stil::utf8(zeichen), 14.0f, stil::Familie::Icons).y;
    stil::Zeile z = stil::zeile_beginn(ImMax(h_text, h_symbol));
    stil::zeile_platz(z, h_symbol, 0.0f);
    stil::symbol(zeichen, 14.0f, farbe);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_text, ImGui::GetStyle().ItemSpacing.x);
    stil::text(text, 12.5f, stil::farben().text);
    stil::zeile_merke(z);
    stil::zeile_ende(z);
    stil::rahmen_ende();
}

}  // namespace ui
