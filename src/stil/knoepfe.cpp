/*
 * Draws the program's buttons through one routine, knopf_mit, which measures the content, reserves
 * the space, asks ImGui for the interaction and then paints fill, border and content. The art_
 * functions choose colours and content, and the short forms pair each of them with knopf_mit.
 * knopfgroesse repeats the unwrapped measurement so that callers can place a button before drawing
 * it.
 */
#include "stil/knoepfe.h"

#include <string>

#include <imgui_internal.h>

#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace stil {

namespace {

// Measuring leaves the text out under the same condition as drawing does, so a glyph-only button
// is not sized for its hidden label.
ImVec2 innere_groesse(char32_t zeichen, std::string_view text, const Knopfart& art, float umbruch) {
    return symbol_text_groesse(zeichen, art.text_zeigen ? text : std::string_view{}, umbruch);
}

}  // namespace

ImVec2 knopfgroesse(char32_t zeichen, std::string_view text, const Knopfart& art) {
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 inhalt = innere_groesse(zeichen, text, art, 0.0f);
    const float mindestbreite = art.mindestgroesse.x < 0.0f ? ImGui::GetContentRegionAvail().x : art.mindestgroesse.x;
    return ImVec2(ImMax(inhalt.x + pad.x * 2.0f, mindestbreite), ImMax(inhalt.y + pad.y * 2.0f, art.mindestgroesse.y));
}

bool knopf_mit(char32_t zeichen, std::string_view text, const Knopfart& art) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (w->SkipItems) return false;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 pad = style.FramePadding;

    // The glyph seeds the hash of the text, so equal labels with different glyphs get different
    // ids. The id has to be taken before PopID.
    ImGui::PushID(static_cast<int>(zeichen));
    const ImGuiID id = w->GetID(text.data(), text.data() + text.size());
    ImGui::PopID();

    // A button wider than the space available wraps its text (in any layout).
    const float verfuegbar = ImMax(1.0f, ImGui::GetContentRegionAvail().x);
    // Zero means no wrapping. With 100 available, a padding of 8 and content 120 wide, 136 exceeds
    // 100, so the text is measured again with a wrap width of 84.
    float umbruch = 0.0f;
    ImVec2 inhalt = innere_groesse(zeichen, text, art, 0.0f);
    if (art.text_zeigen && !text.empty() && inhalt.x + pad.x * 2.0f > verfuegbar) {
        umbruch = ImMax(1.0f, verfuegbar - pad.x * 2.0f);
        inhalt = innere_groesse(zeichen, text, art, umbruch);
    }
    const float mindestbreite = art.mindestgroesse.x < 0.0f ? verfuegbar : art.mindestgroesse.x;
    const ImVec2 groesse(ImMax(inhalt.x + pad.x * 2.0f, mindestbreite), ImMax(inhalt.y + pad.y * 2.0f, art.mindestgroesse.y));

    const ImVec2 pos = w->DC.CursorPos;
    const ImRect bb(pos, ImVec2(pos.x + groesse.x, pos.y + groesse.y));
    // The space is reserved before the clipping test, so a button scrolled out of view still takes
    // its place in the layout.
    ImGui::ItemSize(groesse, pad.y);
    if (!ImGui::ItemAdd(bb, id)) return false;

    bool hover = false, gehalten = false;
    const bool geklickt = ImGui::ButtonBehavior(bb, id, &hover, &gehalten);
    // Pressed needs the pointer over the button as well; dragging off while holding shows the
    // resting state again.
    const Zustand zustand = (hover && gehalten) ? Zustand::Gedrueckt : hover ? Zustand::Hover : Zustand::Ruhend;
    const Zustandsstil zs = zustandsstil(zustand, DUNKEL != 0);

    ImDrawList* liste = w->DrawList;
    // A fixed fill replaces only the fill of the state; the border still follows hover and press.
    const ImU32 fuellung = art.fuellung ? *art.fuellung : zs.fuellung;
    if (fuellung & IM_COL32_A_MASK) liste->AddRectFilled(bb.Min, bb.Max, ImGui::GetColorU32(fuellung), art.radius);
    if (zs.rand_breite > 0.0f) {
        // AddRect centres the stroke on its path, so the path moves in by half the width to keep
        // the border inside the button.
        const float h = zs.rand_breite * 0.5f;
        liste->AddRect(ImVec2(bb.Min.x + h, bb.Min.y + h), ImVec2(bb.Max.x - h, bb.Max.y - h),
                       ImGui::GetColorU32(zs.rand), art.radius, 0, zs.rand_breite);
    }
    ImGui::RenderNavHighlight(bb, id);

    // Flooring keeps the offset whole: content 61 wide in a button of 100 starts 19 points in, not
    // 19.5.
    const float x = art.links ? bb.Min.x + pad.x : bb.Min.x + IM_FLOOR((groesse.x - inhalt.x) * 0.5f);
    const float y = bb.Min.y + IM_FLOOR((groesse.y - inhalt.y) * 0.5f);
    zeichne_symbol_text(liste, ImVec2(x, y), zeichen, art.text_zeigen ? text : std::string_view{}, art.inhalt, umbruch);

    // IsItemHovered asks about the last submitted item, so no other item may be submitted between
    // ItemAdd and this test.
    if (!art.text_zeigen && !text.empty() && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushStyleColor(ImGuiCol_Text, farben().text);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopStyleColor();
        ImGui::EndTooltip();
    }
    return geklickt;
}

Knopfart art_knopf() {
    Knopfart a;
    a.inhalt = farben().text;
    return a;
}

Knopfart art_warnknopf() {
    Knopfart a;
    a.inhalt = farben().rot;
    return a;
}

Knopfart art_hauptknopf() {
    Knopfart a;
    a.inhalt = farben().haupttext;
    a.fuellung = farben().akzent;
    return a;
}

// With text_zeigen off, the label still serves as id and tooltip, so callers must pass a
// meaningful text.
Knopfart art_textknopf() {
    Knopfart a;
    a.inhalt = farben().grau;
    a.text_zeigen = false;
    return a;
}

bool knopf(char32_t zeichen, std::string_view text) { return knopf_mit(zeichen, text, art_knopf()); }
bool warnknopf(std::string_view text) { return knopf_mit(SYMBOL_STOPP, text, art_warnknopf()); }
bool hauptknopf(char32_t zeichen, std::string_view text) { return knopf_mit(zeichen, text, art_hauptknopf()); }
bool textknopf(char32_t zeichen, std::string_view text) { return knopf_mit(zeichen, text, art_textknopf()); }

}  // namespace stil
