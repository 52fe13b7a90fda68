#pragma once
// The four kinds of buttons of the program, built on one button with icon and text whose fill and
// border follow the widget states of the theme.
#include <optional>
#include <string_view>

#include <imgui.h>

namespace stil {

struct Knopfart {
    ImU32 inhalt = 0;                  // colour of glyph and text
    std::optional<ImU32> fuellung;     // the same fill in every state (primary, navigation)
    ImVec2 mindestgroesse{0.0f, 0.0f};  // a negative width: the width available
    float radius = 3.0f;
    bool links = false;                // content at the left edge instead of centred
    bool text_zeigen = true;           // false: the glyph alone, the text as tooltip
};

// One button; true in the frame it was clicked (primary click or keyboard activation).
// The text is the button's identity, with the glyph: use ImGui::PushID for repeated buttons.
bool knopf_mit(char32_t zeichen, std::string_view text, const Knopfart& art);
// The size knopf_mit takes without wrapping (for right-aligned layout).
ImVec2 knopfgroesse(char32_t zeichen, std::string_view text, const Knopfart& art);

Knopfart art_knopf();
Knopfart art_warnknopf();
Knopfart art_hauptknopf();
Knopfart art_textknopf();

// Glyph and text in Text colour.
bool knopf(char32_t zeichen, std::string_view text);
// The stop glyph and the text in Error red.
bool warnknopf(std::string_view text);
// Glyph and text on Accent fill.
bool hauptknopf(char32_t zeichen, std::string_view text);
// The glyph alone in Muted grey; the text is shown as tooltip while the pointer rests on it.
bool textknopf(char32_t zeichen, std::string_view text);

}  // namespace stil
