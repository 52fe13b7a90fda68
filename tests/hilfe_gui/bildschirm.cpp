/*
 * Runs ImGui without a window or graphics backend and reads the text and shapes of each frame back
 * out of its vertex buffers. Input methods set the mouse or key state and mostly draw a frame
 * through bild, which ends in lies_zeichnung. That step matches vertices against the glyph
 * rectangles of the font atlas and sorts them into glyphs and shape points. Searches and colour
 * queries see just the last frame drawn, so a frame must come before the first search.
 */
#include "hilfe_gui/bildschirm.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <imgui_internal.h>

#include "stil/schriften.h"
#include "stil/thema.h"

namespace guitest {

namespace {

// The lower right texture corner is kept to confirm a match, and the height to work out the size
// at which a glyph was drawn.
struct GlyphQuelle {
    const ImFont* schrift;
    char32_t zeichen;
    float u1, v1;
    float hoehe;  // of the glyph's quad at the font's size
};

using Glyphkarte = std::map<std::pair<float, float>, GlyphQuelle>;

// Every glyph of an atlas by the top-left corner of its texture rectangle, which is unique. Made
// anew when the frame's atlas is another one or was rebuilt (a test that installs fonts itself),
// so glyphs are never looked up in a table of fonts that are gone.
const Glyphkarte& glyphkarte(const ImFontAtlas& a) {
    struct Stand {
        const ImFontAtlas* atlas = nullptr;
        int schriften = -1, breite = -1, hoehe = -1;
        const ImFont* erste = nullptr;
        Glyphkarte karte;
    };
    // One atlas is remembered at a time, so the returned reference holds until a call with another
    // or rebuilt atlas.
    static Stand stand;
    const ImFont* erste = a.Fonts.Size > 0 ? a.Fonts[0] : nullptr;
    if (stand.atlas != &a || stand.schriften != a.Fonts.Size || stand.breite != a.TexWidth ||
        stand.hoehe != a.TexHeight || stand.erste != erste) {
        stand = Stand{&a, a.Fonts.Size, a.TexWidth, a.TexHeight, erste, {}};
        for (const ImFont* f : a.Fonts)
            for (const ImFontGlyph& g : f->Glyphs)
                if (g.Visible)
                    stand.karte.emplace(std::make_pair(g.U0, g.V0),
                                        GlyphQuelle{f, static_cast<char32_t>(g.Codepoint), g.U1, g.V1, g.Y1 - g.Y0});
    }
    return stand.karte;
}

// Blanks leave no quad in the vertex buffers, so they must go from the searched text too: "Altes
// Archiv" is looked up as "AltesArchiv".
std::u32string ohne_leerraum(std::string_view utf8) {
    std::u32string r;
    const char* p = utf8.data();
    const char* ende = p + utf8.size();
    while (p < ende) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, p, ende);
        // Advancing by at least one byte keeps the loop from hanging on input that the decoder
        // does not consume.
        p += n > 0 ? n : 1;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0) continue;
        r.push_back(static_cast<char32_t>(c));
    }
    return r;
}

}  // namespace

// Built once and never freed, so that the screens can share it without rasterising the fonts
// again.
ImFontAtlas& gemeinsamer_atlas() {
    static ImFontAtlas* atlas = [] {
        auto* a = new ImFontAtlas();
        stil::installiere_schriften(*a, 1.0f);
        unsigned char* pixel = nullptr;
        int b = 0, h = 0;
        // Fetching the pixels is what builds the atlas; NewFrame needs a built one, and the glyph
        // rectangles exist only afterwards.
        a->GetTexDataAsAlpha8(&pixel, &b, &h);
        return a;
    }();
    return *atlas;
}

Bildschirm::Bildschirm(ImVec2 groesse) {
    ImGuiContext* vorher = ImGui::GetCurrentContext();
    kontext = ImGui::CreateContext(&gemeinsamer_atlas());
    ImGui::SetCurrentContext(kontext);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = groesse;
    // The fixed step makes time depend on the number of frames alone: 60 frames are one second,
    // however fast the machine is.
    io.DeltaTime = 1.0f / 60.0f;
    io.FontGlobalScale = 1.0f;
    io.FontDefault = stil::schrift(stil::Familie::Proportional, 15.0f);
    // The identity mapping lets taste use an ImGuiKey directly as the index into KeysDown.
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    // ImGui takes this position as no mouse present, so nothing is hovered until a test moves it.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    stil::setze_thema(kontext);
    (void)vorher;
}

Bildschirm::Bildschirm(Fremd) {}

Bildschirm::~Bildschirm() {
    if (kontext == nullptr) return;
    if (ImGui::GetCurrentContext() == kontext) ImGui::SetCurrentContext(nullptr);
    // The atlas survives this, since a context frees only an atlas it created itself.
    ImGui::DestroyContext(kontext);
}

void Bildschirm::bild(const Zeichnung& zeichne) {
    ImGui::SetCurrentContext(kontext);
    ImGuiIO& io = ImGui::GetIO();
    ImGui::NewFrame();
    // Here the drawing function opens its own windows; otherwise it draws into one undecorated
    // window that covers the whole display.
    if (eigene_fenster) {
        if (zeichne) zeichne();
        ImGui::Render();
        lies_zeichnung();
        return;
    }
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##bildschirm", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (zeichne) zeichne();
    ImGui::End();
    ImGui::Render();
    lies_zeichnung();
}

void Bildschirm::bilder(int anzahl, const Zeichnung& zeichne) {
    for (int i = 0; i < anzahl; ++i) bild(zeichne);
}

// Takes effect with the next frame drawn.
void Bildschirm::maus_auf(ImVec2 pos) {
    ImGui::SetCurrentContext(kontext);
    ImGui::GetIO().MousePos = pos;
}

// Press and release each get a frame, because ImGui notices a button change only by comparing one
// frame with the next.
void Bildschirm::klicke(ImVec2 pos, const Zeichnung& zeichne, int taste) {
    druecke(pos, zeichne, taste);
    lasse_los(zeichne, taste);
}

void Bildschirm::druecke(ImVec2 pos, const Zeichnung& zeichne, int taste) {
    ImGui::SetCurrentContext(kontext);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pos;
    io.MouseDown[taste] = true;
    bild(zeichne);
}

void Bildschirm::lasse_los(const Zeichnung& zeichne, int taste) {
    ImGui::SetCurrentContext(kontext);
    ImGui::GetIO().MouseDown[taste] = false;
    bild(zeichne);
}

// With gehalten 3 the button is down for 4 frames and released in the fifth.
void Bildschirm::klicke_langsam(ImVec2 pos, const Zeichnung& zeichne, int gehalten, int taste) {
    druecke(pos, zeichne, taste);
    bilder(gehalten, zeichne);
    lasse_los(zeichne, taste);
}

// The two presses lie gehalten + 3 frames apart: 6 frames or 0.1 s for gehalten 3. A long hold
// exceeds ImGui's double-click time and gives two single clicks.
void Bildschirm::doppelklicke(ImVec2 pos, const Zeichnung& zeichne, int gehalten, int taste) {
    klicke_langsam(pos, zeichne, gehalten, taste);
    bild(zeichne);
    klicke_langsam(pos, zeichne, gehalten, taste);
}

// The n-th match, counted from 0, is taken from the last frame. If it is missing, no input is sent
// and no frame drawn.
bool Bildschirm::klicke(std::string_view text, const Zeichnung& zeichne, int n, int taste) {
    const auto funde = finde(text);
    if (n < 0 || static_cast<std::size_t>(n) >= funde.size()) return false;
    klicke(funde[static_cast<std::size_t>(n)].mitte(), zeichne, taste);
    return true;
}

bool Bildschirm::zeige_auf(std::string_view text, const Zeichnung& zeichne, int n) {
    const auto funde = finde(text);
    if (n < 0 || static_cast<std::size_t>(n) >= funde.size()) return false;
    maus_auf(funde[static_cast<std::size_t>(n)].mitte());
    bild(zeichne);
    return true;
}

void Bildschirm::tippe(std::string_view utf8, const Zeichnung& zeichne) {
    ImGui::SetCurrentContext(kontext);
    // The copy supplies the terminating zero that a string_view need not have.
    ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
    bild(zeichne);
}

void Bildschirm::taste(ImGuiKey k, const Zeichnung& zeichne, bool strg) {
    ImGui::SetCurrentContext(kontext);
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = strg;
    io.KeysDown[k] = true;
    bild(zeichne);
    io.KeysDown[k] = false;
    io.KeyCtrl = false;
    // The second frame lets ImGui see the key up; without it, the same key pressed again would
    // look held.
    bild(zeichne);
}

// Sorts the vertices of the finished frame. ImGui writes a glyph as four vertices, clockwise from
// the top left, so i and i + 2 are opposite corners.
void Bildschirm::lies_zeichnung() {
    listen_.clear();
    glyphen_.clear();
    formen_.clear();
    const ImDrawData* daten = ImGui::GetDrawData();
    if (!daten) return;
    const Glyphkarte& karte = glyphkarte(*ImGui::GetIO().Fonts);
    for (int l = 0; l < daten->CmdListsCount; ++l) {
        const ImDrawList* liste = daten->CmdLists[l];
        std::vector<Glyphe> glyphen;
        const ImDrawVert* v = liste->VtxBuffer.Data;
        const int n = liste->VtxBuffer.Size;
        int i = 0;
        while (i + 3 < n) {
            auto it = karte.find(std::make_pair(v[i].uv.x, v[i].uv.y));
            // Both corners must fit. A glyph that ImGui clipped by changing its texture
            // coordinates fails this and is filed as shape points.
            if (it == karte.end() || v[i + 2].uv.x != it->second.u1 || v[i + 2].uv.y != it->second.v1) {
                formen_.push_back(Punkt{v[i].pos, v[i].col});
                // Shapes can have any number of vertices, so the scan moves on by one and finds
                // the next glyph wherever it starts.
                ++i;
                continue;
            }
            const GlyphQuelle& g = it->second;
            Glyphe gl;
            gl.zeichen = g.zeichen;
            gl.min = v[i].pos;
            gl.max = v[i + 2].pos;
            gl.farbe = v[i].col;
            gl.schrift = it->second.schrift;
            const float h = g.hoehe;
            // The quad's height gives the scale: a glyph 10 high in a font of size 15, drawn 20
            // high, was drawn at size 30.
            gl.groesse = h > 0.0f ? g.schrift->FontSize * (gl.max.y - gl.min.y) / h : g.schrift->FontSize;
            // Rounding to half units removes float noise, so 14.98 becomes 15.
            gl.groesse = std::round(gl.groesse * 2.0f) / 2.0f;
            glyphen.push_back(gl);
            glyphen_.push_back(gl);
            i += 4;
        }
        // Up to three vertices remain that cannot form a quad.
        for (; i < n; ++i) formen_.push_back(Punkt{v[i].pos, v[i].col});
        // Glyphs stay grouped by draw list, so a search never matches across two lists.
        listen_.push_back(std::move(glyphen));
    }
}

// The colour must match exactly, alpha included. Without a match the result stays at FLT_MAX, so
// ask hat_flaeche first.
ImVec2 Bildschirm::flaeche_min(ImU32 farbe) const {
    ImVec2 m(FLT_MAX, FLT_MAX);
    for (const Punkt& p : formen_)
        if (p.farbe == farbe) m = ImMin(m, p.pos);
    return m;
}

ImVec2 Bildschirm::flaeche_max(ImU32 farbe) const {
    ImVec2 m(-FLT_MAX, -FLT_MAX);
    for (const Punkt& p : formen_)
        if (p.farbe == farbe) m = ImMax(m, p.pos);
    return m;
}

// Both bounds are inclusive and only vertices count: a shape that spans the band with its corners
// outside adds nothing.
ImVec2 Bildschirm::flaeche_max_zwischen(ImU32 farbe, float y_von, float y_bis) const {
    ImVec2 m(-FLT_MAX, -FLT_MAX);
    for (const Punkt& p : formen_)
        if (p.farbe == farbe && p.pos.y >= y_von && p.pos.y <= y_bis) m = ImMax(m, p.pos);
    return m;
}

bool Bildschirm::hat_flaeche(ImU32 farbe) const {
    for (const Punkt& p : formen_)
        if (p.farbe == farbe) return true;
    return false;
}

// Compares glyphs in drawing order within a list, regardless of position. A match can therefore
// run over a line break or into the next label, and its box then encloses all of its glyphs.
std::vector<Fund> Bildschirm::finde(std::string_view text) const {
    std::vector<Fund> funde;
    const std::u32string gesucht = ohne_leerraum(text);
    if (gesucht.empty()) return funde;
    for (const auto& liste : listen_) {
        if (liste.size() < gesucht.size()) continue;
        for (std::size_t i = 0; i + gesucht.size() <= liste.size(); ++i) {
            bool gleich = true;
            for (std::size_t k = 0; k < gesucht.size() && gleich; ++k) gleich = liste[i + k].zeichen == gesucht[k];
            if (!gleich) continue;
            Fund f;
            f.min = liste[i].min;
            f.max = liste[i].max;
            // Colour, font and size are those of the first glyph.
            f.farbe = liste[i].farbe;
            f.schrift = liste[i].schrift;
            f.groesse = liste[i].groesse;
            for (std::size_t k = 0; k < gesucht.size(); ++k) {
                const Glyphe& g = liste[i + k];
                f.min = ImMin(f.min, g.min);
                f.max = ImMax(f.max, g.max);
                // One glyph with alpha below 250 marks the whole match as dimmed.
                if (((g.farbe >> IM_COL32_A_SHIFT) & 0xFF) < 250) f.gedimmt = true;
            }
            funde.push_back(f);
            // Continues behind the match, so matches do not overlap: "aa" is found twice in
            // "aaaa", not three times.
            i += gesucht.size() - 1;
        }
    }
    return funde;
}

std::optional<Fund> Bildschirm::finde_erstes(std::string_view text) const {
    auto f = finde(text);
    if (f.empty()) return std::nullopt;
    return f.front();
}

bool Bildschirm::zeigt(std::string_view text) const { return !finde(text).empty(); }

std::string Bildschirm::alles() const {
    std::string s;
    for (const auto& liste : listen_) {
        const Glyphe* vorige = nullptr;
        for (const Glyphe& g : liste) {
            if (vorige) {
                // Blanks and line breaks are inferred from the gaps. At size 15, a bottom edge
                // more than 9 away or a step to the left starts a new line, and a gap above 2.7
                // becomes a space.
                if (std::fabs(g.max.y - vorige->max.y) > g.groesse * 0.6f || g.min.x < vorige->min.x)
                    s += '\n';
                else if (g.min.x - vorige->max.x > g.groesse * 0.18f)
                    s += ' ';
            }
            char buf[5] = {};
            ImTextCharToUtf8(buf, g.zeichen);
            s += buf;
            vorige = &g;
        }
        if (!liste.empty()) s += '\n';
    }
    return s;
}

}  // namespace guitest
