/*
 * Turns the choice between dark and light into concrete colours, borders and sizes. The palettes
 * are the base; zustandsstil() builds the look of each widget state on them, and fuelle_stil()
 * writes both into the toolkit's style. That style is a snapshot: after DUNKEL changes,
 * setze_thema() has to run again, while code that asks farben() follows at once. The toolkit has
 * no border per widget state, so zustandsrahmen() draws it over a widget right after that widget
 * was submitted.
 */
#include "stil/thema.h"

#include <imgui_internal.h>

#include "stil/farbe.h"

namespace stil {

namespace {

// The initialisers must follow the field order of Palette. A field left out would become 0, fully
// transparent, so a new colour needs a value in both palettes.
constexpr Palette DUNKLE_PALETTE{
    .text = rgb(0xE8E3D8),
    .akzent = rgb(0xDCB963),
    .nav_akzent = rgb(0xCBA34D),
    .grau = rgb(0xA7ADB8),
    .rot = rgb(0xE0654F),
    .gruen = rgb(0x8CBB73),
    .bernstein = rgb(0xE3B04F),
    .panel = rgb(0x0D1118),
    .erhoben = rgb(0x141A24),
    .fuellung = rgb(0x1A2130),
    .fuellung_hover = rgb(0x1F2737),
    .fuellung_gedrueckt = rgb(0x262F41),
    .linie = rgb(0x2A3344),
    .auswahl = rgb(0x2A2A22),
    .nav_auswahl = rgb(0x26241C),
    .haupttext = rgb(0x0D1118),
    .spur = rgb(0x1F2737),
    .fenster_rand = rgb(0x3C3C3C),
    .cursor = rgb(0xC0DEFF),
    .warntext = rgb(0xFF8F00),
    .fehlertext = rgb(0xFF0000),
    .code_hintergrund = rgb(0x404040),
};

// Hover fill, text selection and selected navigation share one value here, so these three cannot
// be told apart by colour in the light variant.
constexpr Palette HELLE_PALETTE{
    .text = rgb(0x3D352A),
    .akzent = rgb(0x8A6420),
    .nav_akzent = rgb(0xCBA34D),
    .grau = rgb(0x766653),
    .rot = rgb(0xB23A26),
    .gruen = rgb(0x4F7A3A),
    .bernstein = rgb(0x9C6A12),
    .panel = rgb(0xF7F0E1),
    .erhoben = rgb(0xFFFDF8),
    .fuellung = rgb(0xF1E6CF),
    .fuellung_hover = rgb(0xF6EBD2),
    .fuellung_gedrueckt = rgb(0xEFE1C2),
    .linie = rgb(0xE2D5BA),
    .auswahl = rgb(0xF6EBD2),
    .nav_auswahl = rgb(0xF6EBD2),
    .haupttext = rgb(0xFFFEFC),
    .spur = rgb(0xF1E6CF),
    .fenster_rand = rgb(0xBEBEBE),
    .cursor = rgb(0x00537D),
    .warntext = rgb(0xFF6400),
    .fehlertext = rgb(0xFF0000),
    .code_hintergrund = rgb(0xE6E6E6),
};

}  // namespace

// Both palettes are constants, so the reference stays valid for good. One kept across a flip of
// DUNKEL still shows the old variant.
const Palette& palette(bool dunkel) { return dunkel ? DUNKLE_PALETTE : HELLE_PALETTE; }

// The values in each return follow the field order of Zustandsstil: fill, border width, border
// colour, foreground width, foreground colour, radius.
Zustandsstil zustandsstil(Zustand zustand, bool dunkel) {
    const Palette& p = palette(dunkel);
    switch (zustand) {
    case Zustand::Passiv:
        return {dunkel ? rgb(0x1B1B1B) : rgb(0xF8F8F8), 1.0f, p.linie, 1.0f, dunkel ? rgb(0x8C8C8C) : rgb(0x505050), 3.0f};
    case Zustand::Ruhend:
        // Border width 0 counts twice: fuelle_stil() copies it as the toolkit's frame border, and
        // zustandsrahmen() draws nothing for it.
        return {p.fuellung, 0.0f, 0, 1.0f, dunkel ? rgb(0xD7D7D7) : rgb(0x3C3C3C), 3.0f};
    case Zustand::Hover:
        return {p.fuellung_hover, 1.0f, p.akzent, 1.5f, dunkel ? rgb(0xF5F5F5) : rgb(0x000000), 3.0f};
    case Zustand::Gedrueckt:
        return {p.fuellung_gedrueckt, 1.0f, dunkel ? rgb(0xFFFFFF) : rgb(0x000000), 2.0f,
                dunkel ? rgb(0xFFFFFF) : rgb(0x000000), 3.0f};
    case Zustand::Offen:
        return {p.fuellung_gedrueckt, 1.0f, dunkel ? rgb(0x3C3C3C) : rgb(0xA0A0A0), 1.0f,
                dunkel ? rgb(0xD2D2D2) : rgb(0x000000), 3.0f};
    }
    // Reached only by a value outside the enum: no fill, no border, no rounding.
    return {};
}

Textstil textstil(Textrolle rolle) {
    switch (rolle) {
    case Textrolle::Ueberschrift: return {22.0f, Familie::SemiBold};
    case Textrolle::Text: return {15.0f, Familie::Proportional};
    case Textrolle::Knopf: return {15.0f, Familie::Proportional};
    case Textrolle::Klein: return {12.5f, Familie::Proportional};
    case Textrolle::Monospace: return {13.0f, Familie::Monospace};
    }
    // The fallback for a value outside the enum equals the role Text.
    return {15.0f, Familie::Proportional};
}

// Works on the style passed in and takes the variant as an argument, so it reads neither DUNKEL
// nor the current context itself.
void fuelle_stil(bool dunkel, ImGuiStyle& s) {
    const Palette& p = palette(dunkel);
    const Zustandsstil ruhend = zustandsstil(Zustand::Ruhend, dunkel);
    const Zustandsstil gedrueckt = zustandsstil(Zustand::Gedrueckt, dunkel);

    // Every colour slot is written, so the result never depends on what was there before.
    ImVec4* c = s.Colors;
    // The style keeps colours as four floats, the palette as packed integers.
    auto setze = [&](ImGuiCol slot, ImU32 farbe) { c[slot] = als_vec4(farbe); };
    setze(ImGuiCol_Text, p.text);
    setze(ImGuiCol_TextDisabled, p.grau);
    setze(ImGuiCol_WindowBg, p.erhoben);
    // Transparent, so child areas show the colour of the window behind them.
    setze(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    setze(ImGuiCol_PopupBg, p.erhoben);
    setze(ImGuiCol_Border, p.fenster_rand);
    setze(ImGuiCol_BorderShadow, IM_COL32(0, 0, 0, 0));
    setze(ImGuiCol_FrameBg, p.fuellung);
    setze(ImGuiCol_FrameBgHovered, p.fuellung_hover);
    setze(ImGuiCol_FrameBgActive, p.fuellung_gedrueckt);
    setze(ImGuiCol_TitleBg, p.panel);
    setze(ImGuiCol_TitleBgActive, p.panel);
    setze(ImGuiCol_TitleBgCollapsed, p.panel);
    setze(ImGuiCol_MenuBarBg, p.panel);
    setze(ImGuiCol_ScrollbarBg, IM_COL32(0, 0, 0, 0));
    setze(ImGuiCol_ScrollbarGrab, p.linie);
    setze(ImGuiCol_ScrollbarGrabHovered, p.grau);
    setze(ImGuiCol_ScrollbarGrabActive, p.akzent);
    // Check marks and slider handles take the foreground of the widget states, not a palette
    // colour, so they change together with zustandsstil().
    setze(ImGuiCol_CheckMark, ruhend.vorder);
    setze(ImGuiCol_SliderGrab, ruhend.vorder);
    setze(ImGuiCol_SliderGrabActive, gedrueckt.vorder);
    setze(ImGuiCol_Button, p.fuellung);
    setze(ImGuiCol_ButtonHovered, p.fuellung_hover);
    setze(ImGuiCol_ButtonActive, p.fuellung_gedrueckt);
    setze(ImGuiCol_Header, p.fuellung_gedrueckt);
    setze(ImGuiCol_HeaderHovered, p.fuellung_hover);
    setze(ImGuiCol_HeaderActive, p.fuellung_gedrueckt);
    setze(ImGuiCol_Separator, p.linie);
    setze(ImGuiCol_SeparatorHovered, p.akzent);
    setze(ImGuiCol_SeparatorActive, p.akzent);
    setze(ImGuiCol_ResizeGrip, p.fuellung);
    setze(ImGuiCol_ResizeGripHovered, p.fuellung_hover);
    setze(ImGuiCol_ResizeGripActive, p.fuellung_gedrueckt);
    setze(ImGuiCol_Tab, p.fuellung);
    setze(ImGuiCol_TabHovered, p.fuellung_hover);
    setze(ImGuiCol_TabActive, p.fuellung_gedrueckt);
    setze(ImGuiCol_TabUnfocused, p.fuellung);
    setze(ImGuiCol_TabUnfocusedActive, p.fuellung_gedrueckt);
    setze(ImGuiCol_PlotLines, p.akzent);
    setze(ImGuiCol_PlotLinesHovered, p.nav_akzent);
    setze(ImGuiCol_PlotHistogram, p.akzent);
    setze(ImGuiCol_PlotHistogramHovered, p.nav_akzent);
    setze(ImGuiCol_TableHeaderBg, p.fuellung);
    setze(ImGuiCol_TableBorderStrong, p.linie);
    setze(ImGuiCol_TableBorderLight, p.linie);
    setze(ImGuiCol_TableRowBg, IM_COL32(0, 0, 0, 0));
    setze(ImGuiCol_TableRowBgAlt, p.panel);
    // Text fields are drawn on the resting widget fill (one frame colour serves every widget), on
    // which the light selection fill would not show; there the Line colour marks the selection.
    setze(ImGuiCol_TextSelectedBg, dunkel ? p.auswahl : p.linie);
    setze(ImGuiCol_DragDropTarget, p.akzent);
    setze(ImGuiCol_NavHighlight, p.akzent);
    setze(ImGuiCol_NavWindowingHighlight, p.akzent);
    // Alpha 96 of 255 covers about 38 percent, 25 about 10 percent; the light variant is darkened
    // far less.
    setze(ImGuiCol_NavWindowingDimBg, IM_COL32(0, 0, 0, dunkel ? 96 : 25));
    setze(ImGuiCol_ModalWindowDimBg, IM_COL32(0, 0, 0, dunkel ? 96 : 25));

    s.Alpha = 1.0f;
    s.DisabledAlpha = 0.6f;
    s.WindowPadding = ImVec2(12.0f, 12.0f);
    s.WindowRounding = 4.0f;
    s.WindowBorderSize = 1.0f;
    s.ChildRounding = 4.0f;
    s.ChildBorderSize = 1.0f;
    s.PopupRounding = 4.0f;
    s.PopupBorderSize = 1.0f;
    // The vertical padding also sets the frame height: text of 15 points plus twice 6 gives 27,
    // the side zustandsrahmen() uses for check boxes and radio buttons.
    s.FramePadding = ImVec2(10.0f, 6.0f);
    s.FrameRounding = ruhend.radius;
    // This is 0 from the resting state, so the toolkit draws no frame border that would lie under
    // the one from zustandsrahmen().
    s.FrameBorderSize = ruhend.rand_breite;
    // Headings build their gaps on the horizontal value, so a change here moves them too.
    s.ItemSpacing = ImVec2(8.0f, 8.0f);
    s.ItemInnerSpacing = ImVec2(6.0f, 6.0f);
    s.CellPadding = ImVec2(4.0f, 2.0f);
    s.IndentSpacing = 21.0f;
    s.ScrollbarSize = 12.0f;
    s.ScrollbarRounding = 3.0f;
    s.GrabMinSize = 10.0f;
    s.GrabRounding = 3.0f;
    s.TabRounding = 3.0f;
    s.TabBorderSize = 0.0f;
    // No direction means no collapse button in the title bar.
    s.WindowMenuButtonPosition = ImGuiDir_None;
    s.ButtonTextAlign = ImVec2(0.5f, 0.5f);
    s.SelectableTextAlign = ImVec2(0.0f, 0.0f);
    s.AntiAliasedLines = true;
    s.AntiAliasedLinesUseTex = true;
    s.AntiAliasedFill = true;
}

void setze_thema(ImGuiContext* kontext) {
    const bool dunkel = DUNKEL != 0;
    // The toolkit's style is reached through the current context, so the given one is made current
    // for the moment and the earlier one put back at the end, even when it was null.
    ImGuiContext* vorher = ImGui::GetCurrentContext();
    if (kontext) ImGui::SetCurrentContext(kontext);
    // With no context at all there is no style to write, and nothing happens.
    if (ImGui::GetCurrentContext()) fuelle_stil(dunkel, ImGui::GetStyle());
    ImGui::SetCurrentContext(vorher);
}

// Has to be called directly after the widget, because state and rectangle are those of the last
// item. Active is tested before hovered, since a pressed widget usually is both.
void zustandsrahmen(Rahmenform form) {
    const ImGuiContext& g = *GImGui;
    Zustand zustand = Zustand::Ruhend;
    if (ImGui::IsItemActive()) {
        // A text field stays active while it is edited: that is focus, shown like the pointer
        // over it, not a press. Other widgets are pressed while the button is held on them.
        const bool textfeld = g.LastItemData.ID != 0 && g.InputTextState.ID == g.LastItemData.ID;
        // An item that is active without the left button held, for instance through the keyboard,
        // also gets the hover look.
        zustand = !textfeld && ImGui::IsMouseDown(ImGuiMouseButton_Left) ? Zustand::Gedrueckt : Zustand::Hover;
    } else if (ImGui::IsItemHovered()) {
        zustand = Zustand::Hover;
    }
    const Zustandsstil z = zustandsstil(zustand, DUNKEL != 0);
    // Ends here for a resting widget, whose border width is 0.
    if (z.rand_breite <= 0.0f) return;
    ImDrawList* liste = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetItemRectMin();
    // Multiplies in the style's alpha, so the border fades along with a disabled widget.
    const ImU32 farbe = ImGui::GetColorU32(z.rand);
    // The toolkit draws the square and the circle one frame height wide at the item's left edge.
    const float seite = ImGui::GetFrameHeight();
    switch (form) {
    case Rahmenform::Ganz: liste->AddRect(min, ImGui::GetItemRectMax(), farbe, z.radius, 0, z.rand_breite); break;
    case Rahmenform::Kaestchen:
        liste->AddRect(min, ImVec2(min.x + seite, min.y + seite), farbe, z.radius, 0, z.rand_breite);
        break;
    case Rahmenform::Kreis:
        // With a side of 27 and the item at x = 100, the centre 113.5 rounds to 114 and the radius
        // is 13. The 0 lets the toolkit choose the number of segments.
        liste->AddCircle(ImVec2(IM_ROUND(min.x + seite * 0.5f), IM_ROUND(min.y + seite * 0.5f)), (seite - 1.0f) * 0.5f,
                         farbe, 0, z.rand_breite);
        break;
    }
}

}  // namespace stil
