#pragma once
// A long list of rows of different heights of which only the rows in sight are laid out; the
// others keep their space by the height they had when last drawn, so a list of tens of thousands
// of rows costs about what the visible ones cost.
#include <algorithm>
#include <cstddef>

#include <imgui.h>
#include <imgui_internal.h>

namespace ui {

// The space the rows take: their known heights (0 = never drawn: `schaetzung`) with `abstand`
// between two rows. `hoehe(i)` returns a float& that the list keeps for row i.
template <class Hoehe>
float listenhoehe(std::size_t anzahl, float schaetzung, float abstand, Hoehe&& hoehe) {
    float summe = 0.0f;
    for (std::size_t i = 0; i < anzahl; ++i) {
        const float h = hoehe(i);
        summe += (h > 0.0f ? h : schaetzung) + (i > 0 ? abstand : 0.0f);
    }
    return summe;
}

// Draws the rows one under another from the cursor on. `zeile(i)` draws row i; its height is
// measured and stored through `hoehe(i)`. Rows that lie wholly outside the window's visible part
// are not drawn.
template <class Hoehe, class Zeile>
void virtuelle_liste(std::size_t anzahl, float schaetzung, float abstand, Hoehe&& hoehe, Zeile&& zeile) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float x = w->DC.CursorPos.x;
    float y = w->DC.CursorPos.y;
    const float oben = w->ClipRect.Min.y, unten = w->ClipRect.Max.y;
    for (std::size_t i = 0; i < anzahl; ++i) {
        if (i > 0) y += abstand;
        float& h = hoehe(i);
        const float bekannt = h > 0.0f ? h : schaetzung;
        if (y + bekannt < oben || y > unten) {
            y += bekannt;
            continue;
        }
        ImGui::SetCursorScreenPos(ImVec2(x, y));
        ImGui::PushID(static_cast<int>(i));
        ImGui::BeginGroup();
        zeile(i);
        ImGui::EndGroup();
        ImGui::PopID();
        h = ImMax(1.0f, ImGui::GetItemRectSize().y);
        y += h;
    }
    // The whole height counts as content, so the scroll range covers the rows not drawn.
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

// The list in a scroll area of its own, as high as its rows need but at most hoehe_max points.
template <class Hoehe, class Zeile>
void virtuelle_liste_im_bereich(const char* kennung, float hoehe_max, std::size_t anzahl, float schaetzung,
                                float abstand, Hoehe&& hoehe, Zeile&& zeile) {
    const float inhalt = listenhoehe(anzahl, schaetzung, abstand, hoehe);
    const float sichtbar = std::min(inhalt + ImGui::GetStyle().WindowPadding.y * 2.0f, hoehe_max);
    if (ImGui::BeginChild(kennung, ImVec2(0.0f, sichtbar), false)) virtuelle_liste(anzahl, schaetzung, abstand, hoehe, zeile);
    ImGui::EndChild();
}

}  // namespace ui
