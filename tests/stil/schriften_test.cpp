/*
 * Checks the embedded fonts and images, the glyphs and sizes in the font atlas, the PNG decoder
 * and the UTF-8 encoder. stil::schrift takes no context and looks in the current ImGui context, so
 * the font tests first make a Bildschirm, while the scale test creates bare contexts and installs
 * the fonts itself. The embedded bytes come first in the chain: the atlas only points at them, and
 * the icon and logo tests check what the images decode to.
 */
#include <string_view>

#include <gtest/gtest.h>
#include <imgui.h>

#include "hilfe_gui/bildschirm.h"
#include "stil/bilder.h"
#include "stil/eingebettet.h"
#include "stil/schriften.h"
#include "stil/symbole.h"

namespace {

TEST(Schriften, EingebetteteDateienSindDa) {
    // The floor of 1000 bytes tells real content from a stub; an unknown name gives an empty
    // result instead of an error, as the last check shows.
    for (const char* name : {"schriften/Inter-Regular.ttf", "schriften/Inter-SemiBold.ttf", "schriften/Lucide.ttf",
                             "schriften/Jost-SemiBold.ttf", "bilder/logo.png", "bilder/icon-32.png"})
        EXPECT_GT(stil::eingebettet(name).size(), 1000u) << name;
    EXPECT_TRUE(stil::eingebettet("schriften/gibt-es-nicht.ttf").empty());
}

// Every family holds, at every size it is baked at, the glyphs the screens draw: umlauts, ß,
// German quotation marks, dashes, ellipsis, ≈, ✓, and in the icon family every icon.
TEST(Schriften, AlleFamilienDeckenDieGebrauchtenZeichen) {
    guitest::Bildschirm b;
    // All of these lie below U+10000, so the cast to ImWchar further down loses nothing even where
    // ImWchar has 16 bits.
    const char32_t text[] = {U'ä', U'ö', U'ü', U'Ä', U'Ö', U'Ü', U'ß', U'„', U'“', U'–', U'…', U'≈',
                             U'✓', U'·', U'€', U'→', U'é', U'ł', U'"', U'”', U'←', U'×', U'Ø'};
    for (auto familie : {stil::Familie::Proportional, stil::Familie::SemiBold, stil::Familie::Marke}) {
        for (float g : stil::schriftgroessen(familie)) {
            ImFont* f = stil::schrift(familie, g);
            // Stops the test here, since the next lines read through the pointer.
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->FontSize, g);
            for (char32_t z : text)
                EXPECT_NE(f->FindGlyphNoFallback(static_cast<ImWchar>(z)), nullptr)
                    << "U+" << std::hex << static_cast<unsigned>(z) << " at " << g;
        }
    }
    for (float g : stil::schriftgroessen(stil::Familie::Icons)) {
        ImFont* f = stil::schrift(stil::Familie::Icons, g);
        for (char32_t z : stil::ALLE_SYMBOLE) {
            // FindGlyph would hand out the fallback glyph for a missing character and hide the
            // gap; this variant returns null.
            const ImFontGlyph* glyphe = f->FindGlyphNoFallback(static_cast<ImWchar>(z));
            ASSERT_NE(glyphe, nullptr) << "U+" << std::hex << static_cast<unsigned>(z);
            // A glyph can exist and still have no pixels, so being found is not enough for an
            // icon.
            EXPECT_TRUE(glyphe->Visible);
        }
        // Plain text in the icon family falls back to Inter.
        EXPECT_NE(f->FindGlyphNoFallback('A'), nullptr);
    }
}

TEST(Schriften, JedeGebrauchteGroesseIstGenauGebacken) {
    guitest::Bildschirm b;
    struct Fall {
        stil::Familie familie;
        float groesse;
    };
    const Fall faelle[] = {
        {stil::Familie::Proportional, 11.0f}, {stil::Familie::Proportional, 11.5f}, {stil::Familie::Proportional, 12.0f},
        {stil::Familie::Proportional, 12.5f}, {stil::Familie::Proportional, 13.0f}, {stil::Familie::Proportional, 15.0f},
        {stil::Familie::SemiBold, 16.0f},     {stil::Familie::SemiBold, 20.0f},     {stil::Familie::SemiBold, 22.0f},
        {stil::Familie::SemiBold, 26.0f},     {stil::Familie::Icons, 11.0f},        {stil::Familie::Icons, 12.0f},
        {stil::Familie::Icons, 13.0f},        {stil::Familie::Icons, 14.0f},        {stil::Familie::Icons, 15.0f},
        {stil::Familie::Icons, 17.0f},        {stil::Familie::Icons, 22.0f},        {stil::Familie::Marke, 18.0f},
        {stil::Familie::Monospace, 13.0f},
    };
    // Comparing floats exactly works because whole and half sizes such as 11.5 have exact binary
    // values.
    for (const Fall& f : faelle) EXPECT_EQ(stil::schrift(f.familie, f.groesse)->FontSize, f.groesse);
    // A size between two baked ones takes the nearest.
    EXPECT_EQ(stil::schrift(stil::Familie::SemiBold, 21.2f)->FontSize, 22.0f);
}

TEST(Schriften, AnzeigeskalaRastertFeinerUndHaeltPunkte) {
    ImGuiContext* k = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_TRUE(stil::installiere_schriften(io, 2.0f));
    // At scale 2 the fonts are baked twice as large and drawn at half size: 15 becomes 30 in the
    // atlas and 30 * 0.5 = 15 on the screen.
    EXPECT_FLOAT_EQ(io.FontGlobalScale, 0.5f);
    // The embedded data is referenced, not copied.
    int eigene = 0;
    for (const ImFontConfig& c : io.Fonts->ConfigData) {
        if (std::string_view(c.Name).starts_with("ProggyClean")) continue;  // the toolkit's own font
        ++eigene;
        EXPECT_FALSE(c.FontDataOwnedByAtlas) << c.Name;
    }
    EXPECT_GT(eigene, 20);
    // The same address, not just the same bytes, shows that the atlas refers to the embedded data.
    // It also fixes Inter Regular as the first font added.
    EXPECT_EQ(io.Fonts->ConfigData[0].FontData, stil::eingebettet("schriften/Inter-Regular.ttf").data());
    unsigned char* pixel = nullptr;
    int breite = 0, hoehe = 0;
    // Asking for the pixels builds the atlas if that has not happened yet.
    io.Fonts->GetTexDataAsAlpha8(&pixel, &breite, &hoehe);
    EXPECT_NE(pixel, nullptr);
    ImFont* f = stil::schrift(stil::Familie::Proportional, 15.0f);
    // The lookup takes the unscaled size; the font found carries the baked one.
    EXPECT_EQ(f->FontSize, 30.0f);
    EXPECT_EQ(io.FontDefault, f);
    EXPECT_LE(breite * hoehe, 4096 * 4096);
    // This context owns its atlas, so f and pixel are dangling from here on.
    ImGui::DestroyContext(k);

    // A later context whose atlas holds none of our fonts (perhaps at the same address) gets none
    // of the freed ones.
    ImGuiContext* neu = ImGui::CreateContext();
    EXPECT_EQ(stil::schrift(stil::Familie::Proportional, 15.0f), nullptr);
    ImGui::DestroyContext(neu);
}

TEST(Bilder, FenstericonsUndLogo) {
    const auto icons = stil::fenster_icons();
    // Must stop on a mismatch, because the loop uses the same index for groessen, which has seven
    // entries.
    ASSERT_EQ(icons.size(), 7u);
    const int groessen[] = {16, 24, 32, 48, 64, 128, 256};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].breite, groessen[i]);
        EXPECT_EQ(icons[i].hoehe, groessen[i]);
        // Four bytes per pixel without row padding: 16 * 16 * 4 = 1024.
        EXPECT_EQ(icons[i].rgba.size(), static_cast<std::size_t>(groessen[i] * groessen[i] * 4));
    }
    const auto logo = stil::logo();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->breite, 1200);
    EXPECT_EQ(logo->hoehe, 56);
}

TEST(Bilder, KaputteBytesGebenKeinBild) {
    // Begins like a PNG signature and then goes wrong, so looking at the first four bytes alone
    // would not be enough to refuse it.
    const unsigned char muell[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    EXPECT_FALSE(stil::dekodiere_png(muell));
    EXPECT_FALSE(stil::dekodiere_png({}));
    stil::setze_fenster_icons(nullptr);  // no window: nothing happens
}

TEST(Symbole, Utf8) {
    EXPECT_EQ(stil::utf8(U'A'), "A");
    // One test value for each UTF-8 length from one to four bytes. U+00DF splits into the bits
    // 00011 and 011111, which gives C3 9F.
    EXPECT_EQ(stil::utf8(U'ß'), "\xC3\x9F");
    EXPECT_EQ(stil::utf8(0xE320), "\xEE\x8C\xA0");
    EXPECT_EQ(stil::utf8(0x1F600), "\xF0\x9F\x98\x80");
}

}  // namespace
