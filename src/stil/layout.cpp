/*
 * Places frames, rows and flowing items by moving ImGui's cursor and reading back the rectangles
 * of submitted items. A frame narrows the window's work area, records its content in a front draw
 * channel and paints the background once the size is known. Open frames sit on a stack shared by
 * all windows, so each rahmen_ende must match the latest rahmen_beginn, in the same window. Rows
 * and flows keep their state in the caller's Zeile or Fluss.
 */
#include "stil/layout.h"

#include <memory>
#include <vector>

#include <imgui_internal.h>

#include "stil/thema.h"

namespace stil {

namespace {

// Keeps what rahmen_ende needs to restore the window and paint the frame. Each frame has its own
// splitter so that frames can nest, and is held by pointer so that growth of the stack moves no
// splitter.
struct OffenerRahmen {
    Rahmenstil stil;
    ImVec2 start;
    float innen_breite_fest = 0.0f;
    float alt_work_max_x = 0.0f;
    float alt_inhalt_max_x = 0.0f;
    ImDrawList* liste = nullptr;
    ImDrawListSplitter teiler;
};

// Frames of the frame being drawn; the innermost last.
std::vector<std::unique_ptr<OffenerRahmen>>& offene_rahmen() {
    static std::vector<std::unique_ptr<OffenerRahmen>> r;
    return r;
}

}  // namespace

void rahmen_beginn(const Rahmenstil& stil) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    auto r = std::make_unique<OffenerRahmen>();
    r->stil = stil;
    r->start = w->DC.CursorPos;
    r->liste = w->DrawList;
    const float verfuegbar = ImGui::GetContentRegionAvail().x;
    if (stil.innenbreite > 0.0f)
        r->innen_breite_fest = stil.innenbreite;
    else if (stil.volle_breite)
        r->innen_breite_fest = ImMax(0.0f, verfuegbar - stil.innen_links - stil.innen_rechts);
    // A card with 400 available has an inner width of 400 - 28 = 372 and its right edge at start.x
    // + 386. An inner width of 0 means the content decides, and the edge is only a limit for
    // wrapping.
    const float rechts = r->innen_breite_fest > 0.0f ? r->start.x + stil.innen_links + r->innen_breite_fest
                                                     : r->start.x + verfuegbar - stil.innen_rechts;
    r->alt_work_max_x = w->WorkRect.Max.x;
    r->alt_inhalt_max_x = w->ContentRegionRect.Max.x;
    w->WorkRect.Max.x = rechts;
    w->ContentRegionRect.Max.x = rechts;

    // Channel 1 takes the content and channel 0 stays free for the background, which Merge later
    // puts underneath.
    r->teiler.Split(r->liste, 2);
    r->teiler.SetCurrentChannel(r->liste, 1);
    // The outer group makes the whole frame one item for the code that follows; the inner one
    // measures the content alone.
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(ImVec2(r->start.x + stil.innen_links, r->start.y + stil.innen_oben));
    ImGui::BeginGroup();
    offene_rahmen().push_back(std::move(r));
}

void rahmen_ende() {
    auto& offen = offene_rahmen();
    IM_ASSERT(!offen.empty());
    std::unique_ptr<OffenerRahmen> r = std::move(offen.back());
    offen.pop_back();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const Rahmenstil& s = r->stil;

    ImGui::EndGroup();
    // Read this before the Dummy below, which becomes the last item and would replace the
    // content's rectangle.
    const ImVec2 innen_max = ImGui::GetItemRectMax();
    const float innen_breite =
        r->innen_breite_fest > 0.0f ? r->innen_breite_fest : ImMax(0.0f, innen_max.x - (r->start.x + s.innen_links));
    // The inner ImMax keeps the top margin even when the frame is empty.
    const ImVec2 aussen_max(r->start.x + s.innen_links + innen_breite + s.innen_rechts,
                            ImMax(innen_max.y, r->start.y + s.innen_oben) + s.innen_unten);
    w->WorkRect.Max.x = r->alt_work_max_x;
    w->ContentRegionRect.Max.x = r->alt_inhalt_max_x;
    // A real item in the bottom margin, as wide as the frame, stretches the outer group to the
    // full outer size.
    ImGui::SetCursorScreenPos(ImVec2(r->start.x, aussen_max.y - s.innen_unten));
    ImGui::Dummy(ImVec2(aussen_max.x - r->start.x, s.innen_unten));
    ImGui::EndGroup();

    r->teiler.SetCurrentChannel(r->liste, 0);
    if (s.fuellung & IM_COL32_A_MASK)
        r->liste->AddRectFilled(r->start, aussen_max, ImGui::GetColorU32(s.fuellung), s.radius);
    if (s.rand_breite > 0.0f && (s.rand & IM_COL32_A_MASK)) {
        const float h = s.rand_breite * 0.5f;
        r->liste->AddRect(ImVec2(r->start.x + h, r->start.y + h), ImVec2(aussen_max.x - h, aussen_max.y - h),
                          ImGui::GetColorU32(s.rand), s.radius, 0, s.rand_breite);
    }
    r->teiler.Merge(r->liste);
}

Rahmenstil kartenstil() {
    const Palette& p = farben();
    Rahmenstil s;
    s.fuellung = p.erhoben;
    s.rand = p.linie;
    s.rand_breite = 1.0f;
    s.innen_links = s.innen_rechts = s.innen_oben = s.innen_unten = 14.0f;
    s.radius = 4.0f;
    s.volle_breite = true;
    return s;
}

void karte_beginn() { rahmen_beginn(kartenstil()); }
void karte_ende() { rahmen_ende(); }

Zeile zeile_beginn(float hoehe) {
    Zeile z;
    z.start = ImGui::GetCursorScreenPos();
    z.hoehe = hoehe;
    z.x = z.start.x;
    z.unten = z.start.y + hoehe;
    return z;
}

void zeile_platz(Zeile& z, float hoehe_element, float abstand) {
    // The first item starts at the row's left edge without a gap. Vertically, an item of 20 in a
    // row of 32 starts 6 below the top, rounded to a whole position.
    const float x = z.leer ? z.x : z.x + abstand;
    ImGui::SetCursorScreenPos(ImVec2(x, IM_FLOOR(z.start.y + (z.hoehe - hoehe_element) * 0.5f + 0.5f)));
}

void zeile_platz_rechts(Zeile& z, ImVec2 groesse) {
    const float rechts = ImGui::GetCurrentWindow()->WorkRect.Max.x;
    // If the row is too full, the item follows the previous one and passes the right edge rather
    // than overlapping it.
    const float x = ImMax(z.leer ? z.x : z.x + ImGui::GetStyle().ItemSpacing.x, rechts - groesse.x);
    ImGui::SetCursorScreenPos(ImVec2(x, IM_FLOOR(z.start.y + (z.hoehe - groesse.y) * 0.5f + 0.5f)));
}

// Reads the last submitted item, so call it directly after the item it records. A taller item
// lowers unten and so enlarges the row.
void zeile_merke(Zeile& z) {
    const ImVec2 max = ImGui::GetItemRectMax();
    z.x = ImMax(z.x, max.x);
    z.unten = ImMax(z.unten, max.y);
    z.leer = false;
}

void zeile_ende(Zeile& z) {
    // The items moved the cursor freely, so one Dummy from the row's start covers them all and
    // sets where the next widget goes.
    ImGui::SetCursorScreenPos(z.start);
    ImGui::Dummy(ImVec2(z.x - z.start.x, z.unten - z.start.y));
}

void fluss_platz(Fluss& f, float breite, float abstand) {
    if (f.leer) {
        f.leer = false;
        return;
    }
    // ImGui has already moved to the next line after an item, so doing nothing is the line break.
    // With the last edge at 180, a gap of 8 and a width of 60, the item stays if the right edge is
    // at least 248.
    if (ImGui::GetItemRectMax().x + abstand + breite <= ImGui::GetCurrentWindow()->WorkRect.Max.x)
        ImGui::SameLine(0.0f, abstand);
}

void abstand(float punkte) {
    if (punkte > 0.0f) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + punkte);
}

}  // namespace stil
