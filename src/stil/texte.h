#pragma once
// Labels, icon glyphs, badges and section headings.
#include <string_view>

#include <imgui.h>

#include "stil/schriften.h"

namespace stil {

// Size of a text in a family and size (points); wraps at umbruch when it is above 0.
ImVec2 textgroesse(std::string_view text, float groesse, Familie familie = Familie::Proportional,
                   float umbruch = 0.0f);

// A label that wraps at the right edge of the space available.
void text(std::string_view text, float groesse, ImU32 farbe, Familie familie = Familie::Proportional);
// A label that sets no wrap position of its own (it wraps only where the caller pushed one).
void text_einzeilig(std::string_view text, float groesse, ImU32 farbe, Familie familie = Familie::Proportional);

// A single line that ends in "…" where it would be wider than `breite` points.
void text_gekuerzt(std::string_view text, float groesse, ImU32 farbe, float breite);

// One icon glyph as a label.
void symbol(char32_t zeichen, float groesse, ImU32 farbe);

// The content of every button with icon and text: the glyph at 15 points, 7 points of space,
// the text at 15 points. umbruch > 0 wraps the text so that the whole stays within that width.
ImVec2 symbol_text_groesse(char32_t zeichen, std::string_view text, float umbruch = 0.0f);
void zeichne_symbol_text(ImDrawList* liste, ImVec2 pos, char32_t zeichen, std::string_view text, ImU32 farbe,
                         float umbruch = 0.0f);
// The same as a label.
void symbol_text(char32_t zeichen, std::string_view text, ImU32 farbe);

// A label at 11 points in the colour (callers frame it: outlined badge).
void hinweis(std::string_view text, ImU32 farbe);
// A label at 11.5 points in Muted grey (callers frame it: grey badge).
void grauer_hinweis(std::string_view text);
// The two badges with their frames.
void umrandetes_abzeichen(std::string_view text, ImU32 farbe);
void graues_abzeichen(std::string_view text);
// A badge on the grey badge's fill with the text at 11 points in the colour.
void gefuelltes_abzeichen(std::string_view text, ImU32 farbe);
// The width the badges take (all three have the same margins but the outlined one's height).
float abzeichenbreite(std::string_view text, float groesse);

// The heading of a section: glyph at 17 in Accent, title at 16 in SemiBold, and the hint at
// 12.5 in Muted grey when it is not empty.
void ueberschrift(char32_t zeichen, std::string_view titel, std::string_view hinweis);

}  // namespace stil
