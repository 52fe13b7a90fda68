#pragma once
// The header of the current screen and the framed notice box.
#include <string_view>

#include <imgui.h>

namespace ui {

// Glyph at 22 in Accent, then a column with the title at 20 (SemiBold) over the subtitle at
// 12.5 in Muted grey (its line is kept also when empty); 12 points of space after it.
void seitenkopf(char32_t zeichen, std::string_view titel, std::string_view untertitel);

// A framed notice: Raised background, 1-point border in the colour at half strength, margin 10,
// radius 3, at least as wide as the column minus 24 (never below 120 inside); glyph at 14 in the
// colour and the text at 12.5 in Text colour, wrapping at the box's right edge.
void abschnitt(char32_t zeichen, ImU32 farbe, std::string_view text);

}  // namespace ui
