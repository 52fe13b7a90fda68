/*
 * Adds a paste, copy and cut menu to the ImGui field drawn last. textfeld_kontextmenue notes the
 * field's ID and window, opens the popup and hands the chosen action to fuehre_aus after ending
 * it. That function turns the selection in ImGui's edit state into byte offsets in the caller's
 * string, applies the action there, then reloads the edit state from the string and makes the
 * field active again. It works on ImGui's internal structures, where one InputTextState serves the
 * whole context.
 */
#include "ui/mod/kontextmenue.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "einstellungen/sprache.h"

namespace ui {

namespace {

enum class Aktion { Einfuegen, Kopieren, Ausschneiden };

// Byte offset in the UTF-8 text of a position counted in the field's characters.
std::size_t byte_stelle(const ImGuiInputTextState& st, int zeichen) {
    // The field counts wide characters, the string UTF-8 bytes: in "äb", position 1 is byte 2. The
    // clamp keeps a position beyond the text from reading past it.
    zeichen = std::clamp(zeichen, 0, st.CurLenW);
    return static_cast<std::size_t>(ImTextCountUtf8BytesFromStr(st.TextW.Data, st.TextW.Data + zeichen));
}

bool zeigt_text(const ImGuiInputTextState& st, const std::string& wert) {
    if (st.CurLenA != static_cast<int>(wert.size())) return false;
    // One byte more than the text, for the terminator the conversion writes; it is cut off before
    // the comparison.
    std::string text(static_cast<std::size_t>(st.CurLenA) + 1, '\0');
    ImTextStrToUtf8(text.data(), static_cast<int>(text.size()), st.TextW.Data, st.TextW.Data + st.CurLenW);
    text.resize(static_cast<std::size_t>(st.CurLenA));
    return text == wert;
}

// Loads the field's edit state from the text with the cursor at a byte offset, as the field
// itself does when it gains the focus, so that it shows the changed text at once.
void lade_zustand(ImGuiInputTextState& st, ImGuiID feld, const std::string& wert, std::size_t cursor_byte,
                  bool mehrzeilig, bool neu) {
    st.ID = feld;
    // One slot per byte plus the terminator is enough, as UTF-8 text never has more characters
    // than bytes.
    st.TextW.resize(static_cast<int>(wert.size()) + 1);
    st.TextA.resize(0);
    st.TextAIsValid = false;
    const char* ende = nullptr;
    st.CurLenW = ImTextStrFromUtf8(st.TextW.Data, st.TextW.Size, wert.c_str(), nullptr, &ende);
    st.CurLenA = static_cast<int>(ende - wert.c_str());
    if (neu) {
        st.Stb = {};
        // stb keeps its redo records at the end of the arrays; both positions at the count mean
        // nothing to redo.
        st.Stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
        st.Stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
        st.Stb.initialized = 1;
        st.Stb.single_line = mehrzeilig ? 0 : 1;
        st.ScrollX = 0.0f;
    }
    const int cursor = ImTextCountCharsFromUtf8(wert.c_str(), wert.c_str() + std::min(cursor_byte, wert.size()));
    // All three at one position means a cursor without a selection.
    st.Stb.cursor = st.Stb.select_start = st.Stb.select_end = cursor;
    st.CursorClamp();
    st.CursorAnimReset();
    st.CursorFollow = true;
}

void fuehre_aus(Aktion aktion, std::string& wert, ImGuiID feld, ImGuiWindow* fenster, bool mehrzeilig, bool verdeckt) {
    ImGuiContext& g = *GImGui;
    ImGuiInputTextState* st = ImGui::GetInputTextState(feld);
    // The field's edit state counts only while it holds the text the caller has; a text the
    // program changed since would give positions inside other characters.
    if (st && !zeigt_text(*st, wert)) st = nullptr;
    // Without usable edit state both offsets stay at the end: paste appends, copy and cut find no
    // selection.
    std::size_t anfang = wert.size(), ende = wert.size();
    if (st) {
        // A selection made backwards has select_start after select_end, hence the minimum and
        // maximum.
        anfang = byte_stelle(*st, std::min(st->Stb.select_start, st->Stb.select_end));
        ende = byte_stelle(*st, std::max(st->Stb.select_start, st->Stb.select_end));
        if (anfang == ende) anfang = ende = byte_stelle(*st, st->Stb.cursor);
        anfang = std::min(anfang, wert.size());
        ende = std::min(ende, wert.size());
    }
    std::size_t cursor = ende;
    switch (aktion) {
    case Aktion::Einfuegen: {
        const char* ablage = ImGui::GetClipboardText();
        std::string neu = ablage ? ablage : "";
        if (!mehrzeilig)
            neu.erase(std::remove_if(neu.begin(), neu.end(), [](char c) { return c == '\n' || c == '\r'; }), neu.end());
        if (!neu.empty()) {
            // With bytes 1 to 3 of "abcd" selected, pasting "X" gives "aXd" and cursor 2; an empty
            // range makes this a plain insertion.
            wert.replace(anfang, ende - anfang, neu);
            cursor = anfang + neu.size();
        }
        break;
    }
    case Aktion::Kopieren:
        if (ende > anfang && !verdeckt) ImGui::SetClipboardText(wert.substr(anfang, ende - anfang).c_str());
        break;
    case Aktion::Ausschneiden:
        if (ende > anfang && !verdeckt) {
            ImGui::SetClipboardText(wert.substr(anfang, ende - anfang).c_str());
            wert.erase(anfang, ende - anfang);
            cursor = anfang;
        }
        break;
    }
    // Focus back to the field, which shows the result from the next frame on.
    const bool neu = st == nullptr;
    lade_zustand(g.InputTextState, feld, wert, cursor, mehrzeilig, neu);
    ImGui::FocusWindow(fenster);
    ImGui::SetActiveID(feld, fenster);
    ImGui::SetFocusID(feld, fenster);
}

}  // namespace

void textfeld_kontextmenue(std::string& wert, bool mehrzeilig, bool verdeckt) {
    ImGuiContext& g = *GImGui;
    // ID and window are read before the popup begins, because inside it the current window is the
    // popup.
    const ImGuiID feld = g.LastItemData.ID;
    ImGuiWindow* fenster = g.CurrentWindow;
    if (feld == 0) return;
    char kennung[32];
    // The field's ID in the name gives each field its own popup.
    std::snprintf(kennung, sizeof kennung, "##kontext%08X", static_cast<unsigned>(feld));
    if (!ImGui::BeginPopupContextItem(kennung)) return;
    std::optional<Aktion> gewaehlt;
    if (ImGui::Selectable(einstellungen::tr("Einfügen", "Paste"))) gewaehlt = Aktion::Einfuegen;
    if (ImGui::Selectable(einstellungen::tr("Kopieren", "Copy"))) gewaehlt = Aktion::Kopieren;
    if (ImGui::Selectable(einstellungen::tr("Ausschneiden", "Cut"))) gewaehlt = Aktion::Ausschneiden;
    if (gewaehlt) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        // Runs after EndPopup, so that focus and active ID are set outside the popup.
        fuehre_aus(*gewaehlt, wert, feld, fenster, mehrzeilig, verdeckt);
        return;
    }
    ImGui::EndPopup();
}

}  // namespace ui
