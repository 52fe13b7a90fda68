#include "stil/schriften.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "stil/eingebettet.h"
#include "stil/symbole.h"

namespace stil {

namespace {

constexpr float GROESSEN_PROPORTIONAL[] = {11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 14.0f, 15.0f, 16.0f};
constexpr float GROESSEN_SEMIBOLD[] = {13.0f, 15.0f, 16.0f, 18.0f, 20.0f, 22.0f, 26.0f};
constexpr float GROESSEN_ICONS[] = {11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 17.0f, 22.0f};
constexpr float GROESSEN_MARKE[] = {18.0f};
constexpr float GROESSEN_MONOSPACE[] = {13.0f};

constexpr ImWchar TEXTBEREICHE[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x0218, 0x021B,  // Ș ș Ț ț
    0x2000, 0x206F,  // general punctuation: – — ‘ ’ ‚ “ ” „ • …
    0x20AC, 0x20AC,  // €
    0x2190, 0x2193,  // ← ↑ → ↓
    0x2248, 0x2248,  // ≈
    0x2260, 0x2260,  // ≠
    0x2264, 0x2265,  // ≤ ≥
    0x2713, 0x2713,  // ✓
    0x2717, 0x2717,  // ✗
    0xFFFD, 0xFFFD,  // replacement character
    0,
};
// Behind the icons only plain text, so that a label in the icon family stays readable.
constexpr ImWchar ICON_RUECKFALL[] = {0x0020, 0x00FF, 0};

std::vector<ImWchar> baue_symbolbereiche() {
    std::vector<ImWchar> b;
    for (char32_t z : ALLE_SYMBOLE) {
        b.push_back(static_cast<ImWchar>(z));
        b.push_back(static_cast<ImWchar>(z));
    }
    b.push_back(0);
    return b;
}

struct Tabelle {
    std::array<std::vector<std::pair<float, ImFont*>>, 5> familien;
    // What the atlas held when the table was made; a cleared or new atlas at the same address
    // no longer matches, so its fonts are never looked up through a stale table.
    int anzahl = 0;
    const ImFont* erste = nullptr;
    bool gilt_fuer(const ImFontAtlas& a) const { return a.Fonts.Size == anzahl && anzahl > 0 && a.Fonts[0] == erste; }
};

// Which font stands for which family and size, per atlas (tests share one atlas among contexts).
std::map<const ImFontAtlas*, Tabelle>& tabellen() {
    static std::map<const ImFontAtlas*, Tabelle> t;
    return t;
}

bool ist_schriftdatei(std::span<const unsigned char> d) {
    if (d.size() < 12) return false;
    const unsigned m = (unsigned(d[0]) << 24) | (unsigned(d[1]) << 16) | (unsigned(d[2]) << 8) | d[3];
    return m == 0x00010000u || m == 0x74727565u /* true */ || m == 0x4F54544Fu /* OTTO */;
}

ImFont* lade(ImFontAtlas& atlas, std::span<const unsigned char> daten, const char* name, float groesse,
             float skala, const ImWchar* bereiche, bool zusammenfuegen) {
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;  // the embedded bytes stay where they are
    // Sideways oversampling keeps small text sharp at sub-pixel positions; on a display of twice
    // the density the pixels are fine enough without it, and the atlas stays half as wide.
    cfg.OversampleH = skala >= 2.0f ? 1 : 2;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = false;
    cfg.MergeMode = zusammenfuegen;
    std::snprintf(cfg.Name, sizeof cfg.Name, "%s %g", name, static_cast<double>(groesse));
    void* quelle = const_cast<unsigned char*>(daten.data());
    ImFont* f = atlas.AddFontFromMemoryTTF(quelle, static_cast<int>(daten.size()), groesse * skala, &cfg, bereiche);
    // The atlas copies font data it does not own; point it back at the embedded bytes.
    ImFontConfig& eingetragen = atlas.ConfigData.back();
    if (eingetragen.FontData != quelle && eingetragen.FontDataOwnedByAtlas) {
        IM_FREE(eingetragen.FontData);
        eingetragen.FontData = quelle;
        eingetragen.FontDataOwnedByAtlas = false;
    }
    return f;
}

}  // namespace

const ImWchar* textbereiche() { return TEXTBEREICHE; }

const ImWchar* symbolbereiche() {
    static const std::vector<ImWchar> b = baue_symbolbereiche();
    return b.data();
}

std::span<const float> schriftgroessen(Familie familie) {
    switch (familie) {
    case Familie::Proportional: return GROESSEN_PROPORTIONAL;
    case Familie::SemiBold: return GROESSEN_SEMIBOLD;
    case Familie::Icons: return GROESSEN_ICONS;
    case Familie::Marke: return GROESSEN_MARKE;
    case Familie::Monospace: return GROESSEN_MONOSPACE;
    }
    return {};
}

bool installiere_schriften(ImFontAtlas& atlas, float skala) {
    if (!(skala > 0.0f) || !std::isfinite(skala)) skala = 1.0f;
    Tabelle& t = tabellen()[&atlas];
    t = Tabelle{};

    const auto regular = eingebettet("schriften/Inter-Regular.ttf");
    const auto semibold = eingebettet("schriften/Inter-SemiBold.ttf");
    const auto lucide = eingebettet("schriften/Lucide.ttf");
    const auto jost = eingebettet("schriften/Jost-SemiBold.ttf");
    const bool vollstaendig =
        ist_schriftdatei(regular) && ist_schriftdatei(semibold) && ist_schriftdatei(lucide) && ist_schriftdatei(jost);

    auto merke = [&](Familie f, float groesse, ImFont* font) {
        if (font) t.familien[static_cast<std::size_t>(f)].emplace_back(groesse, font);
    };

    if (vollstaendig) {
        for (float g : GROESSEN_PROPORTIONAL)
            merke(Familie::Proportional, g, lade(atlas, regular, "Inter-Regular", g, skala, TEXTBEREICHE, false));
        for (float g : GROESSEN_SEMIBOLD) {
            ImFont* f = lade(atlas, semibold, "Inter-SemiBold", g, skala, TEXTBEREICHE, false);
            lade(atlas, regular, "Inter-Regular", g, skala, TEXTBEREICHE, true);
            merke(Familie::SemiBold, g, f);
        }
        for (float g : GROESSEN_ICONS) {
            ImFont* f = lade(atlas, lucide, "Lucide", g, skala, symbolbereiche(), false);
            lade(atlas, regular, "Inter-Regular", g, skala, ICON_RUECKFALL, true);
            merke(Familie::Icons, g, f);
        }
        for (float g : GROESSEN_MARKE) {
            ImFont* f = lade(atlas, jost, "Jost-SemiBold", g, skala, TEXTBEREICHE, false);
            lade(atlas, semibold, "Inter-SemiBold", g, skala, TEXTBEREICHE, true);
            merke(Familie::Marke, g, f);
        }
    }
    for (float g : GROESSEN_MONOSPACE) {
        ImFontConfig cfg;
        cfg.SizePixels = g * skala;
        cfg.OversampleH = 1;
        cfg.PixelSnapH = true;
        merke(Familie::Monospace, g, atlas.AddFontDefault(&cfg));
    }
    t.anzahl = atlas.Fonts.Size;
    t.erste = atlas.Fonts.Size > 0 ? atlas.Fonts[0] : nullptr;
    return vollstaendig;
}

bool installiere_schriften(ImGuiIO& io, float skala) {
    if (!(skala > 0.0f) || !std::isfinite(skala)) skala = 1.0f;
    io.Fonts->Clear();
    const bool ok = installiere_schriften(*io.Fonts, skala);
    io.FontGlobalScale = 1.0f / skala;
    const Tabelle& t = tabellen()[io.Fonts];
    io.FontDefault = nullptr;
    for (const auto& [g, f] : t.familien[static_cast<std::size_t>(Familie::Proportional)])
        if (g == 15.0f) io.FontDefault = f;
    return ok;
}

ImFont* schrift(Familie familie, float groesse) {
    if (!ImGui::GetCurrentContext()) return nullptr;
    ImGuiIO& io = ImGui::GetIO();
    auto it = tabellen().find(io.Fonts);
    ImFont* bester = nullptr;
    if (it != tabellen().end() && it->second.gilt_fuer(*io.Fonts)) {
        const auto& liste = it->second.familien[static_cast<std::size_t>(familie)];
        float abstand = 1e9f;
        for (const auto& [g, f] : liste) {
            const float d = std::fabs(g - groesse);
            if (d < abstand) {
                abstand = d;
                bester = f;
            }
        }
    }
    if (!bester) bester = io.FontDefault ? io.FontDefault : (io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0]);
    return bester;
}

}  // namespace stil
