#pragma once
// A GUI context without window or renderer for screen tests. Frames are drawn into a full-screen
// window; what they show is read back from the draw data: every glyph the toolkit emitted, with
// its position, colour, font and whether it was dimmed (disabled). Input is simulated through the
// toolkit's IO for the next frame, so a click is a press frame followed by a release frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace guitest {

struct Glyphe {
    char32_t zeichen = 0;
    ImVec2 min, max;
    ImU32 farbe = 0;
    const ImFont* schrift = nullptr;
    float groesse = 0.0f;  // points
};

// One place where a text was drawn.
struct Fund {
    ImVec2 min, max;
    ImU32 farbe = 0;             // of its first glyph
    const ImFont* schrift = nullptr;
    float groesse = 0.0f;
    bool gedimmt = false;        // drawn at reduced alpha: the item is disabled
    ImVec2 mitte() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

using Zeichnung = std::function<void()>;

struct Bildschirm {
    explicit Bildschirm(ImVec2 groesse = ImVec2(1180.0f, 800.0f));
    // Reads another context's drawings (a real window's) with lies_zeichnung; draws nothing itself.
    struct Fremd {};
    explicit Bildschirm(Fremd);
    ~Bildschirm();
    Bildschirm(const Bildschirm&) = delete;
    Bildschirm& operator=(const Bildschirm&) = delete;

    // Draws one frame with the input set so far.
    void bild(const Zeichnung& zeichne);
    void bilder(int anzahl, const Zeichnung& zeichne);

    // Input for the following frames.
    void maus_auf(ImVec2 pos);
    // Press and release at pos: two frames. Taste 0 primary, 1 secondary.
    void klicke(ImVec2 pos, const Zeichnung& zeichne, int taste = 0);
    // The mouse frame by frame, as a hand gives it: the button goes down at pos in one frame, stays
    // down through the frames drawn with bild(), and comes up in a frame of its own.
    void druecke(ImVec2 pos, const Zeichnung& zeichne, int taste = 0);
    void lasse_los(const Zeichnung& zeichne, int taste = 0);
    // A click of a hand: the button held down over `gehalten` frames between press and release.
    void klicke_langsam(ImVec2 pos, const Zeichnung& zeichne, int gehalten = 5, int taste = 0);
    // Two such clicks within the double-click time, one frame apart.
    void doppelklicke(ImVec2 pos, const Zeichnung& zeichne, int gehalten = 3, int taste = 0);
    // Clicks the centre of the n-th place (0 = first) where the last frame showed the text.
    // False, and nothing clicked, when it is not shown that often.
    bool klicke(std::string_view text, const Zeichnung& zeichne, int n = 0, int taste = 0);
    // Moves the pointer onto the text (and draws one frame); false when it is not shown.
    bool zeige_auf(std::string_view text, const Zeichnung& zeichne, int n = 0);
    // Types text into the focused field (one frame).
    void tippe(std::string_view utf8, const Zeichnung& zeichne);
    // Presses and releases a key (two frames), optionally with Ctrl.
    void taste(ImGuiKey taste, const Zeichnung& zeichne, bool strg = false);

    // What the last frame showed. Texts are compared without white space (spaces are not drawn).
    std::vector<Fund> finde(std::string_view text) const;
    std::optional<Fund> finde_erstes(std::string_view text) const;
    bool zeigt(std::string_view text) const;
    std::size_t anzahl(std::string_view text) const { return finde(text).size(); }
    // All glyphs of the last frame in drawing order, and their text by rows (for messages).
    const std::vector<Glyphe>& glyphen() const { return glyphen_; }
    std::string alles() const;
    // The area covered by shapes (not glyphs) drawn in exactly this colour; empty rectangle
    // (min above max) when none was.
    ImVec2 flaeche_min(ImU32 farbe) const;
    ImVec2 flaeche_max(ImU32 farbe) const;
    bool hat_flaeche(ImU32 farbe) const;
    // As flaeche_max, counting only the points between the two heights.
    ImVec2 flaeche_max_zwischen(ImU32 farbe, float y_von, float y_bis) const;

    // What the current context rendered last becomes what finde() and the others look at.
    void lies_zeichnung();

    ImGuiContext* kontext = nullptr;
    // True: frames are drawn without the full-screen window, for code that lays out windows of its own.
    bool eigene_fenster = false;

private:
    std::vector<std::vector<Glyphe>> listen_;  // per draw list
    std::vector<Glyphe> glyphen_;
    struct Punkt {
        ImVec2 pos;
        ImU32 farbe;
    };
    std::vector<Punkt> formen_;  // vertices of everything that is not a glyph
};

// The atlas with the program's fonts at scale 1, built once and shared by every Bildschirm.
ImFontAtlas& gemeinsamer_atlas();

}  // namespace guitest
