/*
 * Pins the look of the interface: palette, state styles, text roles, the filled ImGuiStyle and
 * what finally appears on the screen. Functions such as palette, zustandsstil and fuelle_stil take
 * the variant as a flag, true for dark, and need no context. setze_thema follows the global
 * stil::DUNKEL instead, so the tests that change this switch leave it at 0 at their end for the
 * tests after them. The drawing tests run frames in a Bildschirm and then inspect the glyphs it
 * recorded.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>
#include <imgui.h>

#include "hilfe_gui/bildschirm.h"
#include "stil/farbe.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace {

// One palette entry with its expected colour in both variants. The table of these lets a single
// loop check the whole list, and name tells in a failure which entry was wrong.
struct Rolle {
    const char* name;
    // A pointer to member, so the same row can be read out of the dark and the light palette with
    // .* below.
    ImU32 stil::Palette::*feld;
    // Written as 0xRRGGBB without alpha; stil::rgb turns it into the packed form.
    std::uint32_t dunkel;
    std::uint32_t hell;
};

TEST(Thema, PaletteBeiderVarianten) {
    const Rolle rollen[] = {
        {"text", &stil::Palette::text, 0xE8E3D8, 0x3D352A},
        {"akzent", &stil::Palette::akzent, 0xDCB963, 0x8A6420},
        {"nav_akzent", &stil::Palette::nav_akzent, 0xCBA34D, 0xCBA34D},
        {"grau", &stil::Palette::grau, 0xA7ADB8, 0x766653},
        {"rot", &stil::Palette::rot, 0xE0654F, 0xB23A26},
        {"gruen", &stil::Palette::gruen, 0x8CBB73, 0x4F7A3A},
        {"bernstein", &stil::Palette::bernstein, 0xE3B04F, 0x9C6A12},
        {"panel", &stil::Palette::panel, 0x0D1118, 0xF7F0E1},
        {"erhoben", &stil::Palette::erhoben, 0x141A24, 0xFFFDF8},
        {"fuellung", &stil::Palette::fuellung, 0x1A2130, 0xF1E6CF},
        {"fuellung_hover", &stil::Palette::fuellung_hover, 0x1F2737, 0xF6EBD2},
        {"fuellung_gedrueckt", &stil::Palette::fuellung_gedrueckt, 0x262F41, 0xEFE1C2},
        {"linie", &stil::Palette::linie, 0x2A3344, 0xE2D5BA},
        {"auswahl", &stil::Palette::auswahl, 0x2A2A22, 0xF6EBD2},
        {"nav_auswahl", &stil::Palette::nav_auswahl, 0x26241C, 0xF6EBD2},
        {"haupttext", &stil::Palette::haupttext, 0x0D1118, 0xFFFEFC},
        {"spur", &stil::Palette::spur, 0x1F2737, 0xF1E6CF},
    };
    for (const Rolle& r : rollen) {
        EXPECT_EQ(stil::palette(true).*r.feld, stil::rgb(r.dunkel)) << r.name;
        EXPECT_EQ(stil::palette(false).*r.feld, stil::rgb(r.hell)) << r.name;
    }
}

TEST(Thema, RgbUndHalbeStaerke) {
    // 0x102030 means red 0x10, green 0x20, blue 0x30, and alpha comes out as full. IM_COL32 packs
    // in the toolkit's own channel order, so the expectation does not depend on it.
    EXPECT_EQ(stil::rgb(0x102030), IM_COL32(0x10, 0x20, 0x30, 0xFF));
    // Only alpha changes, to 128 of 255; the three colour channels stay as they were.
    EXPECT_EQ(stil::halbe_staerke(stil::rgb(0xE0654F)), IM_COL32(0xE0, 0x65, 0x4F, 128));
}

TEST(Thema, ZustaendeGebenRandUndNieVergroesserung) {
    const auto ruhend = stil::zustandsstil(stil::Zustand::Ruhend, true);
    EXPECT_EQ(ruhend.rand_breite, 0.0f);
    // The dark fuellung colour of the palette table above. A change to that entry must be made in
    // both places.
    EXPECT_EQ(ruhend.fuellung, stil::rgb(0x1A2130));
    const auto hover = stil::zustandsstil(stil::Zustand::Hover, false);
    // Under the pointer, the light variant takes its border from akzent and its fill from
    // fuellung_hover.
    EXPECT_EQ(hover.rand, stil::rgb(0x8A6420));
    EXPECT_EQ(hover.fuellung, stil::rgb(0xF6EBD2));
    EXPECT_EQ(hover.vorder_breite, 1.5f);
    const auto gedrueckt = stil::zustandsstil(stil::Zustand::Gedrueckt, true);
    // White for the pressed border and the grey of the open state below are not entries of the
    // palette table, so they are pinned here alone.
    EXPECT_EQ(gedrueckt.rand, stil::rgb(0xFFFFFF));
    EXPECT_EQ(gedrueckt.vorder_breite, 2.0f);
    EXPECT_EQ(stil::zustandsstil(stil::Zustand::Offen, false).rand, stil::rgb(0xA0A0A0));
    EXPECT_EQ(stil::zustandsstil(stil::Zustand::Passiv, true).rand, stil::rgb(0x2A3344));
    // The corner radius must be the same in all five states, or a control would change its shape
    // when its state changes.
    for (auto z : {stil::Zustand::Passiv, stil::Zustand::Ruhend, stil::Zustand::Hover, stil::Zustand::Gedrueckt,
                   stil::Zustand::Offen})
        EXPECT_EQ(stil::zustandsstil(z, true).radius, 3.0f);
}

TEST(Thema, TextrollenTabelle) {
    // SemiBold at 22 is one of the pairs the font test requires to be baked exactly; a size in
    // between would silently take the nearest font.
    EXPECT_EQ(stil::textstil(stil::Textrolle::Ueberschrift).groesse, 22.0f);
    EXPECT_EQ(stil::textstil(stil::Textrolle::Ueberschrift).familie, stil::Familie::SemiBold);
    EXPECT_EQ(stil::textstil(stil::Textrolle::Text).groesse, 15.0f);
    EXPECT_EQ(stil::textstil(stil::Textrolle::Knopf).groesse, 15.0f);
    EXPECT_EQ(stil::textstil(stil::Textrolle::Klein).groesse, 12.5f);
    EXPECT_EQ(stil::textstil(stil::Textrolle::Monospace).familie, stil::Familie::Monospace);
}

TEST(Thema, StilAbstaendeUndFarben) {
    ImGuiStyle s;
    // Writes into the style it is given, so no ImGui context has to exist here.
    stil::fuelle_stil(true, s);
    EXPECT_EQ(s.ItemSpacing.x, 8.0f);
    EXPECT_EQ(s.ItemSpacing.y, 8.0f);
    EXPECT_EQ(s.FramePadding.x, 10.0f);
    EXPECT_EQ(s.FramePadding.y, 6.0f);
    EXPECT_EQ(s.WindowPadding.x, 12.0f);
    EXPECT_EQ(s.WindowRounding, 4.0f);
    EXPECT_EQ(s.FrameRounding, 3.0f);
    // The style holds colours as floats from 0 to 1. Converting back rounds to 8 bits per channel,
    // which makes an exact comparison possible.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_Text]), stil::rgb(0xE8E3D8));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_WindowBg]), stil::rgb(0x141A24));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_Separator]), stil::rgb(0x2A3344));
    // Fills the same object again on purpose: the light colours must replace the dark ones already
    // in it.
    stil::fuelle_stil(false, s);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_Text]), stil::rgb(0x3D352A));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_ButtonHovered]), stil::rgb(0xF6EBD2));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(s.Colors[ImGuiCol_Border]), stil::rgb(0xBEBEBE));
}

// Selected text in a text field stands out from the field's fill in both variants.
TEST(Thema, AuswahlImTextfeldSichtbar) {
    for (bool dunkel : {false, true}) {
        ImGuiStyle s;
        stil::fuelle_stil(dunkel, s);
        const ImVec4 feld = s.Colors[ImGuiCol_FrameBg], auswahl = s.Colors[ImGuiCol_TextSelectedBg];
        // Sum of the differences in red, green and blue on the scale 0 to 255; alpha is left out.
        // A shift of 10 in each channel gives about 30, which is the limit and not enough.
        const float abstand =
            (std::fabs(feld.x - auswahl.x) + std::fabs(feld.y - auswahl.y) + std::fabs(feld.z - auswahl.z)) * 255.0f;
        EXPECT_GT(abstand, 30.0f) << (dunkel ? "dunkel" : "hell");
    }
}

// The look is rebuilt as a whole: whatever the style held before, the same variant gives the
// same style, so flipping twice returns exactly to the first look.
TEST(Thema, ZweimalUmschaltenGibtDenErstenStil) {
    ImGuiStyle erst;
    stil::fuelle_stil(true, erst);
    // Starts as a copy, so fields that fuelle_stil might leave alone are equal from the outset and
    // the byte comparison of the whole struct is meaningful.
    ImGuiStyle umgeschaltet = erst;
    stil::fuelle_stil(false, umgeschaltet);
    stil::fuelle_stil(true, umgeschaltet);
    EXPECT_EQ(std::memcmp(&erst, &umgeschaltet, sizeof(ImGuiStyle)), 0);

    ImGuiStyle verdorben;
    // Every colour slot gets an odd value first. A slot that fuelle_stil skipped would keep it and
    // differ from erst.
    for (auto& c : verdorben.Colors) c = ImVec4(0.3f, 0.1f, 0.9f, 0.5f);
    stil::fuelle_stil(true, verdorben);
    EXPECT_EQ(std::memcmp(erst.Colors, verdorben.Colors, sizeof(erst.Colors)), 0);
}

TEST(Thema, SetzeThemaFolgtDemSchalterUndLaesstDenKontext) {
    guitest::Bildschirm b;
    ImGuiContext* anderer = ImGui::CreateContext(&guitest::gemeinsamer_atlas());
    // Makes a context current that is not the one to be styled, so the next check can tell whether
    // setze_thema puts the current context back.
    ImGui::SetCurrentContext(anderer);
    stil::DUNKEL = 1;
    stil::setze_thema(b.kontext);
    EXPECT_EQ(ImGui::GetCurrentContext(), anderer);
    ImGui::SetCurrentContext(b.kontext);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_Text]), stil::rgb(0xE8E3D8));
    stil::DUNKEL = 0;
    // With null the current context is styled, which is b.kontext at this point.
    stil::setze_thema(nullptr);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_Text]), stil::rgb(0x3D352A));
    // b.kontext has been made current again above, so the Bildschirm is not left with a destroyed
    // current context.
    ImGui::DestroyContext(anderer);
}

// Toolkit widgets without a colour of their own draw their text in the Text colour, also under
// the pointer.
TEST(Thema, TextfarbeAuchUnterDemZeiger) {
    for (int dunkel : {0, 1}) {
        // Set before the Bildschirm is made, so that the frames and the expected farben() belong
        // to the same variant.
        stil::DUNKEL = static_cast<std::uint8_t>(dunkel);
        guitest::Bildschirm b;
        auto zeichne = [] { ImGui::Button("Weiter"); };
        b.bild(zeichne);
        auto f = b.finde_erstes("Weiter");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->farbe, stil::farben().text);
        ASSERT_TRUE(b.zeige_auf("Weiter", zeichne));
        // Draws a further frame with the pointer already on the button, so the hover state is what
        // gets compared.
        b.bild(zeichne);
        EXPECT_EQ(b.finde_erstes("Weiter")->farbe, stil::farben().text);
    }
    stil::DUNKEL = 0;
}

TEST(Thema, LangesLabelInEinerZeileBrichtAmRandUm) {
    // The window is 300 wide, far too narrow for the label in one line.
    guitest::Bildschirm b(ImVec2(300.0f, 400.0f));
    const char* lang = "Ein recht langer Hinweis, der nicht in die schmale Spalte passt und umbrechen muss";
    b.bild([&] {
        ImGui::TextUnformatted("Links");
        // Puts the label behind "Links", so the wrap width must count from there to the right edge
        // and not from the window's left side.
        ImGui::SameLine();
        stil::text(lang, 12.5f, stil::farben().grau);
    });
    // Start values that the first glyph replaces; afterwards they hold the right, top and bottom
    // edge of all drawn text.
    float rechts = 0.0f, oben = 1e9f, unten = 0.0f;
    for (const auto& g : b.glyphen()) {
        rechts = std::max(rechts, g.max.x);
        oben = std::min(oben, g.min.y);
        unten = std::max(unten, g.max.y);
    }
    // 300 less the window padding of 12, plus 1 for rounding: no glyph may reach beyond 289.
    EXPECT_LE(rechts, 300.0f - 12.0f + 1.0f);
    EXPECT_GT(unten - oben, 20.0f) << b.alles();  // two lines at least
    // The last words must still be drawn, so cutting the text off at the edge would not pass.
    EXPECT_TRUE(b.zeigt("umbrechen muss"));
}

}  // namespace
