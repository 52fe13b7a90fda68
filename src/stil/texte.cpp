/*
 * Measures and draws labels, icon glyphs, badges and section headings. Labels pass through
 * label(), which sets font, size and colour for a single text call and undoes them afterwards.
 * Icon with text is drawn straight into a draw list instead, so its measuring and drawing
 * functions have to agree on the same arithmetic. Badges and headings place such labels inside the
 * frame and row helpers of the layout code.
 */
#include "stil/texte.h"

#include <cfloat>
#include <string>

#include <imgui_internal.h>

#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/thema.h"

namespace stil {

namespace {

constexpr float SYMBOLTEXT_GROESSE = 15.0f;
constexpr float SYMBOLTEXT_ABSTAND = 7.0f;

// Font of a family at exactly the size asked, until the end of the scope.
struct Schriftwahl {
    Schriftwahl(Familie familie, float groesse) {
        ImGui::PushFont(schrift(familie, groesse));
        ImGuiContext& g = *GImGui;
        const float fenster = g.CurrentWindow ? g.CurrentWindow->FontWindowScale : 1.0f;
        // PushFont takes the size from the baked font, which is only the nearest one, so the exact
        // size is written after it. Reversing the two would lose it. PopFont sets the size anew
        // for the font before.
        g.FontSize = groesse * fenster;
        g.DrawListSharedData.FontSize = g.FontSize;
    }
    ~Schriftwahl() { ImGui::PopFont(); }
    // A copy would pop the font a second time.
    Schriftwahl(const Schriftwahl&) = delete;
    Schriftwahl& operator=(const Schriftwahl&) = delete;
};

void label(std::string_view t, float groesse, ImU32 farbe, Familie familie, bool umbrechen) {
    Schriftwahl s(familie, groesse);
    ImGui::PushStyleColor(ImGuiCol_Text, farbe);
    // Position 0 means the right edge of the window or column.
    if (umbrechen) ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(t.data(), t.data() + t.size());
    if (umbrechen) ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace

ImVec2 textgroesse(std::string_view t, float groesse, Familie familie, float umbruch) {
    ImFont* f = schrift(familie, groesse);
    // Without a font the result is still one line high, so rows keep their height.
    if (!f) return ImVec2(0.0f, groesse);
    ImVec2 g = f->CalcTextSizeA(groesse, FLT_MAX, umbruch > 0.0f ? umbruch : 0.0f, t.data(), t.data() + t.size());
    // Rounds up to whole points but leaves whole widths alone: 40.2 gives 41, 40.0 stays 40.
    g.x = IM_FLOOR(g.x + 0.99999f);
    return g;
}

void text(std::string_view t, float groesse, ImU32 farbe, Familie familie) { label(t, groesse, farbe, familie, true); }

void text_einzeilig(std::string_view t, float groesse, ImU32 farbe, Familie familie) {
    label(t, groesse, farbe, familie, false);
}

void text_gekuerzt(std::string_view t, float groesse, ImU32 farbe, float breite) {
    ImFont* f = schrift(Familie::Proportional, groesse);
    if (!f || textgroesse(t, groesse).x <= breite) {
        text_einzeilig(t, groesse, farbe);
        return;
    }
    // The longest start, by whole characters, that leaves room for the mark.
    const char* ellipse = "…";
    // Negative when the mark alone is wider than breite; the loop then stops at the first
    // character and just the mark is drawn.
    const float platz = breite - f->CalcTextSizeA(groesse, FLT_MAX, 0.0f, ellipse).x;
    const char* p = t.data();
    const char* ende = t.data() + t.size();
    float x = 0.0f;
    while (p < ende) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, p, ende);
        // The advance is stored for the baked size: 8 in a font of 16 becomes 6 at 12 points.
        const float vor = f->GetCharAdvance(static_cast<ImWchar>(c)) * groesse / f->FontSize;
        if (x + vor > platz) break;
        x += vor;
        // Steps at least one byte, so the loop ends whatever the decoder returns.
        p += n > 0 ? n : 1;
    }
    text_einzeilig(std::string(t.data(), p) + ellipse, groesse, farbe);
}

void symbol(char32_t zeichen, float groesse, ImU32 farbe) {
    label(utf8(zeichen), groesse, farbe, Familie::Icons, false);
}

ImVec2 symbol_text_groesse(char32_t zeichen, std::string_view t, float umbruch) {
    const ImVec2 s = textgroesse(utf8(zeichen), SYMBOLTEXT_GROESSE, Familie::Icons);
    if (t.empty()) return s;
    // With umbruch 100 and a glyph 15 wide, 100 - 15 - 7 leaves 78 for the text. The floor of 1
    // matters because 0 would switch wrapping off.
    const float textbreite = umbruch > 0.0f ? ImMax(1.0f, umbruch - s.x - SYMBOLTEXT_ABSTAND) : 0.0f;
    const ImVec2 g = textgroesse(t, SYMBOLTEXT_GROESSE, Familie::Proportional, textbreite);
    return ImVec2(s.x + SYMBOLTEXT_ABSTAND + g.x, ImMax(s.y, g.y));
}

void zeichne_symbol_text(ImDrawList* liste, ImVec2 pos, char32_t zeichen, std::string_view t, ImU32 farbe,
                         float umbruch) {
    const std::string glyphe = utf8(zeichen);
    ImFont* sf = schrift(Familie::Icons, SYMBOLTEXT_GROESSE);
    ImFont* tf = schrift(Familie::Proportional, SYMBOLTEXT_GROESSE);
    const ImVec2 s = textgroesse(glyphe, SYMBOLTEXT_GROESSE, Familie::Icons);
    // Applies the style's alpha, which a draw list does not do by itself; disabled content is
    // dimmed this way.
    const ImU32 f = ImGui::GetColorU32(farbe);
    if (t.empty()) {
        liste->AddText(sf, SYMBOLTEXT_GROESSE, pos, f, glyphe.c_str());
        return;
    }
    // The glyph is centred against one text line, not the wrapped block, so it stays beside the
    // first line.
    const float zeile = textgroesse("A", SYMBOLTEXT_GROESSE, Familie::Proportional).y;
    const float hoehe = ImMax(s.y, zeile);
    liste->AddText(sf, SYMBOLTEXT_GROESSE, ImVec2(pos.x, pos.y + IM_FLOOR((hoehe - s.y) * 0.5f)), f, glyphe.c_str());
    // Must stay equal to the width in symbol_text_groesse, or the text would wrap differently from
    // the size reserved for it.
    const float textbreite = umbruch > 0.0f ? ImMax(1.0f, umbruch - s.x - SYMBOLTEXT_ABSTAND) : 0.0f;
    liste->AddText(tf, SYMBOLTEXT_GROESSE,
                   ImVec2(pos.x + s.x + SYMBOLTEXT_ABSTAND, pos.y + IM_FLOOR((hoehe - zeile) * 0.5f)), f, t.data(),
                   t.data() + t.size(), textbreite);
}

void symbol_text(char32_t zeichen, std::string_view t, ImU32 farbe) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    if (w->SkipItems) return;
    const float verfuegbar = ImGui::GetContentRegionAvail().x;
    // Measured unwrapped first; a second measurement with the available width follows only when
    // that is too wide.
    ImVec2 g = symbol_text_groesse(zeichen, t);
    const float umbruch = g.x > verfuegbar ? verfuegbar : 0.0f;
    if (umbruch > 0.0f) g = symbol_text_groesse(zeichen, t, umbruch);
    // Taken before ItemSize, which moves the cursor on to the next item.
    const ImRect bb(w->DC.CursorPos, ImVec2(w->DC.CursorPos.x + g.x, w->DC.CursorPos.y + g.y));
    ImGui::ItemSize(g);
    // A clipped item has already taken its space in the layout and only skips the drawing.
    if (!ImGui::ItemAdd(bb, 0)) return;
    zeichne_symbol_text(w->DrawList, bb.Min, zeichen, t, farbe, umbruch);
}

void hinweis(std::string_view t, ImU32 farbe) { text(t, 11.0f, farbe); }

void grauer_hinweis(std::string_view t) { text(t, 11.5f, farben().grau); }

void umrandetes_abzeichen(std::string_view t, ImU32 farbe) {
    Rahmenstil r;
    r.rand = farbe;
    r.rand_breite = 1.0f;
    r.innen_links = r.innen_rechts = 6.0f;
    r.innen_oben = r.innen_unten = 1.0f;
    r.radius = 2.0f;
    rahmen_beginn(r);
    hinweis(t, farbe);
    rahmen_ende();
}

namespace {

Rahmenstil gefuellter_rahmen() {
    Rahmenstil r;
    r.fuellung = farben().spur;
    r.innen_links = r.innen_rechts = 6.0f;
    r.innen_oben = r.innen_unten = 2.0f;
    r.radius = 2.0f;
    return r;
}

}  // namespace

void graues_abzeichen(std::string_view t) {
    rahmen_beginn(gefuellter_rahmen());
    grauer_hinweis(t);
    rahmen_ende();
}

void gefuelltes_abzeichen(std::string_view t, ImU32 farbe) {
    rahmen_beginn(gefuellter_rahmen());
    hinweis(t, farbe);
    rahmen_ende();
}

// The 12 is the left and right margin of 6 in the badge frames above, so they change together: a
// text 30 wide gives 42. The size passed must be the one the badge draws with, 11 or 11.5.
float abzeichenbreite(std::string_view t, float groesse) { return textgroesse(t, groesse).x + 12.0f; }

void ueberschrift(char32_t zeichen, std::string_view titel, std::string_view hinweis_text) {
    const Palette& p = farben();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    const std::string glyphe = utf8(zeichen);
    const float h_symbol = textgroesse(glyphe, 17.0f, Familie::Icons).y;
    const float h_titel = textgroesse(titel, 16.0f, Familie::SemiBold).y;
    // Height of one line only, since the hint may wrap.
    const float h_hinweis = textgroesse("A", 12.5f).y;
    Zeile z = zeile_beginn(ImMax(h_symbol, h_titel));
    zeile_platz(z, h_symbol, abstand_x);
    symbol(zeichen, 17.0f, p.akzent);
    zeile_merke(z);
    // The gaps widen along the row: with an item spacing of 8, the title gets 10 and the hint 14.
    zeile_platz(z, h_titel, abstand_x + 2.0f);
    text(titel, 16.0f, p.text, Familie::SemiBold);
    zeile_merke(z);
    if (!hinweis_text.empty()) {
        zeile_platz(z, h_hinweis, abstand_x + 6.0f);
        text(hinweis_text, 12.5f, p.grau);
        zeile_merke(z);
    }
    zeile_ende(z);
}

}  // namespace stil
