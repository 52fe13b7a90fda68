#pragma once
// The embedded pictures: the header banner and the window icon in several sizes.
#include <optional>
#include <span>
#include <vector>

struct GLFWwindow;

namespace stil {

// 8-bit RGBA pixels, rows top to bottom, not premultiplied.
struct Bild {
    int breite = 0;
    int hoehe = 0;
    std::vector<unsigned char> rgba;
};

// Decodes a PNG (or any picture stb_image reads); none when the bytes are not one.
std::optional<Bild> dekodiere_png(std::span<const unsigned char> daten);

// The header banner, 1200 × 56 pixels; none when it cannot be decoded.
std::optional<Bild> logo();

// The window icon at 16, 24, 32, 48, 64, 128 and 256 pixels, smallest first; sizes that
// cannot be decoded are left out.
std::vector<Bild> fenster_icons();

// Gives the window every icon size, so the window system picks the one that fits the display.
// Does nothing when no icon can be decoded.
void setze_fenster_icons(GLFWwindow* fenster);

}  // namespace stil
