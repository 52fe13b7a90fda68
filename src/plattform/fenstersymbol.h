#pragma once
// The window icon: one PNG decoded and offered to the window manager in several sizes, so that the
// title bar, the task switcher and high-density displays each get a sharp picture.
#include <cstdint>
#include <string_view>
#include <vector>

struct GLFWwindow;

namespace plattform {

struct Bild {
    int breite = 0;
    int hoehe = 0;
    std::vector<std::uint8_t> rgba;  // 8-bit RGBA, rows top to bottom
};

// Decodes PNG bytes to 8-bit RGBA; an empty picture when they are no decodable image.
Bild dekodiere_png(std::string_view bytes);

// The picture scaled to a square of the given edge (sRGB-aware filtering, alpha kept).
Bild skaliere(const Bild& bild, int kante);

// Icon edges offered for a display scale: the usual 16 to 256 pixels plus the scaled title-bar sizes.
std::vector<int> symbolgroessen(float skala);

// Sets the icon set on the window; false (and the icon left as it was) when the PNG does not decode.
bool setze_fenstersymbol(GLFWwindow* fenster, std::string_view png, float skala);

}  // namespace plattform
