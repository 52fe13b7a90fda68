/*
 * Turns one PNG into a set of square pictures and offers them to GLFW as window icons. The bytes
 * are decoded once, and each edge from symbolgroessen is scaled from that one source, so no size
 * inherits the blur of another. Failure travels as a Bild with empty rgba, tested before the
 * pixels are used.
 */
#include "plattform/fenstersymbol.h"

#include <GLFW/glfw3.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plattform {

Bild dekodiere_png(std::string_view bytes) {
    Bild bild;
    // stb_image takes the length as an int, so a larger input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return bild;
    int b = 0, h = 0, kanaele = 0;
    stbi_uc* daten = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                           &b, &h, &kanaele, 4);
    if (daten == nullptr) return bild;
    bild.breite = b;
    bild.hoehe = h;
    bild.rgba.assign(daten, daten + static_cast<std::size_t>(b) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(daten);
    return bild;
}

Bild skaliere(const Bild& bild, int kante) {
    Bild neu;
    if (bild.rgba.empty() || kante <= 0) return neu;
    neu.breite = neu.hoehe = kante;
    neu.rgba.resize(static_cast<std::size_t>(kante) * static_cast<std::size_t>(kante) * 4);
    // The zero strides mean tightly packed rows, and 3 is the index of the alpha channel. A source
    // that is not square is stretched to the square.
    if (!stbir_resize_uint8_srgb(bild.rgba.data(), bild.breite, bild.hoehe, 0, neu.rgba.data(), kante, kante, 0, 4, 3, 0))
        return Bild{};
    return neu;
}

std::vector<int> symbolgroessen(float skala) {
    // The negated comparison also catches NaN, which lround could not turn into a usable edge.
    if (!(skala > 0.0f) || !std::isfinite(skala)) skala = 1.0f;
    std::vector<int> kanten{16, 24, 32, 48, 64, 128, 256};
    // At scale 1.5 this adds 24, 48 and 72; only 72 is new, so eight edges remain. Sorting must
    // come first because unique drops only neighbouring duplicates.
    for (int basis : {16, 32, 48}) kanten.push_back(std::max(16, static_cast<int>(std::lround(basis * skala))));
    std::sort(kanten.begin(), kanten.end());
    kanten.erase(std::unique(kanten.begin(), kanten.end()), kanten.end());
    return kanten;
}

bool setze_fenstersymbol(GLFWwindow* fenster, std::string_view png, float skala) {
    if (fenster == nullptr) return false;
    const Bild quelle = dekodiere_png(png);
    if (quelle.rgba.empty()) return false;
    std::vector<Bild> bilder;
    for (int kante : symbolgroessen(skala)) {
        Bild b = skaliere(quelle, kante);
        if (!b.rgba.empty()) bilder.push_back(std::move(b));
    }
    if (bilder.empty()) return false;
    std::vector<GLFWimage> glfw;
    // Each GLFWimage points into its picture's rgba, so bilder must stay unchanged until GLFW has
    // copied them.
    for (auto& b : bilder) glfw.push_back(GLFWimage{b.breite, b.hoehe, b.rgba.data()});
    glfwSetWindowIcon(fenster, static_cast<int>(glfw.size()), glfw.data());  // GLFW copies the pixels
    return true;
}

}  // namespace plattform
