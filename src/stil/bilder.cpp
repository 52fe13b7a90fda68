/*
 * Decodes embedded PNG files into RGBA pictures for the header banner and the window icon. The
 * icon sizes are separate files rather than scaled copies, and a missing or undecodable one is
 * skipped. setze_fenster_icons passes on those that remain.
 */
#include "stil/bilder.h"

#include <climits>
#include <cstring>
#include <string>

#include <GLFW/glfw3.h>
#include <stb_image.h>

#include "stil/eingebettet.h"

namespace stil {

std::optional<Bild> dekodiere_png(std::span<const unsigned char> daten) {
    // An unknown embedded name arrives here as an empty span and ends as nullopt, like undecodable
    // bytes.
    if (daten.empty() || daten.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    int b = 0, h = 0, kanaele = 0;
    unsigned char* pixel = stbi_load_from_memory(daten.data(), static_cast<int>(daten.size()), &b, &h, &kanaele, 4);
    if (!pixel) return std::nullopt;
    Bild bild;
    bild.breite = b;
    bild.hoehe = h;
    // Four channels were requested, so there are 4 bytes per pixel whatever kanaele reports; a 16
    // × 16 icon takes 1024 bytes.
    bild.rgba.assign(pixel, pixel + static_cast<std::size_t>(b) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixel);
    return bild;
}

std::optional<Bild> logo() { return dekodiere_png(eingebettet("bilder/logo.png")); }

std::vector<Bild> fenster_icons() {
    std::vector<Bild> icons;
    for (int groesse : {16, 24, 32, 48, 64, 128, 256}) {
        auto bild = dekodiere_png(eingebettet("bilder/icon-" + std::to_string(groesse) + ".png"));
        if (bild) icons.push_back(std::move(*bild));
    }
    return icons;
}

void setze_fenster_icons(GLFWwindow* fenster) {
    if (!fenster) return;
    std::vector<Bild> icons = fenster_icons();
    if (icons.empty()) return;
    std::vector<GLFWimage> bilder;
    // The entries borrow the pixels owned by icons, which therefore has to outlive the GLFW call.
    for (Bild& b : icons) bilder.push_back(GLFWimage{b.breite, b.hoehe, b.rgba.data()});
    glfwSetWindowIcon(fenster, static_cast<int>(bilder.size()), bilder.data());
}

}  // namespace stil
