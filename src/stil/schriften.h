#pragma once
// The fonts of the program: four embedded font files, baked into the toolkit's font atlas at every
// size the screens use, grouped into families.
#include <cstdint>
#include <span>

#include <imgui.h>

namespace stil {

enum class Familie : std::uint8_t {
    Proportional,  // Inter Regular
    SemiBold,      // Inter SemiBold, Inter Regular behind it
    Icons,         // Lucide, Inter Regular behind it
    Marke,         // Jost SemiBold, Inter SemiBold behind it (the product name)
    Monospace,     // the toolkit's own font
};

// The sizes (points) each family is baked at.
std::span<const float> schriftgroessen(Familie familie);

// Bakes every family at every size into the atlas, with glyphs rasterised at size × skala
// (the display's pixels per point). Returns false when a font file is missing or unusable; the
// atlas then holds the toolkit's own font only. The atlas references the embedded data, it
// does not copy it.
bool installiere_schriften(ImFontAtlas& atlas, float skala);

// The same for a context's atlas; also sets the global font scale to 1 / skala, so that sizes
// stay in points, and makes Body text (15 points) the default font.
bool installiere_schriften(ImGuiIO& io, float skala);

// The baked font of a family nearest to the size, from the current context's atlas; the
// default font when the family is not installed. Draw it at the wanted size in points.
ImFont* schrift(Familie familie, float groesse);

// Code points every text font of the atlas covers: Latin with its extensions, general
// punctuation („ “ – …), euro, arrows, ≈ ≠ ≤ ≥, ✓ ✗. Anything else, also the replacement
// character (the subset fonts lack it), is drawn as the toolkit's fallback "?".
const ImWchar* textbereiche();
// The icon code points the screens use.
const ImWchar* symbolbereiche();

}  // namespace stil
