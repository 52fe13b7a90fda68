/*
 * Draws the buttons, headings, badges and cards of stil into a virtual screen and checks the
 * glyphs and filled areas that result. Each test hands a draw function to guitest::Bildschirm,
 * which calls it while producing a frame; the test then looks up texts, colours and positions in
 * what was drawn. Pointer tests set the mouse first and draw again, because a widget reacts to
 * input only in a later frame. Expected colours are read from stil::farben() instead of being
 * written out, so they follow the active palette.
 */
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "hilfe_gui/bildschirm.h"
#include "stil/farbe.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"

namespace {

// The start symbol as UTF-8, the form in which finde_erstes looks up glyphs; the buttons
// themselves take the symbol constant.
const std::string PLAY = stil::utf8(stil::SYMBOL_START);

// Runs a test under one value of the global stil::DUNKEL. TearDown puts 0 back, since the plain
// tests further down never set the value and would otherwise inherit the last parameter.
struct Knoepfe : ::testing::TestWithParam<int> {
    void SetUp() override { stil::DUNKEL = static_cast<std::uint8_t>(GetParam()); }
    void TearDown() override { stil::DUNKEL = 0; }
};

// Each kind draws glyph and text in its colour and reports the click in the release frame.
TEST_P(Knoepfe, ArtenFarbenUndKlick) {
    guitest::Bildschirm b;
    // One counter per kind: 0 knopf, 1 warnknopf, 2 hauptknopf, 3 textknopf. A button that
    // returned true in two frames for one click would show as a count too high.
    int klicks[4] = {};
    auto zeichne = [&] {
        if (stil::knopf(stil::SYMBOL_PLUS, "Ordner")) ++klicks[0];
        if (stil::warnknopf("Abbrechen")) ++klicks[1];
        if (stil::hauptknopf(stil::SYMBOL_START, "Analysieren")) ++klicks[2];
        if (stil::textknopf(stil::SYMBOL_KREUZ, "Entfernen")) ++klicks[3];
    };
    b.bild(zeichne);
    const stil::Palette& p = stil::farben();
    EXPECT_EQ(b.finde_erstes("Ordner")->farbe, p.text);
    EXPECT_EQ(b.finde_erstes(stil::utf8(stil::SYMBOL_PLUS))->farbe, p.text);
    EXPECT_EQ(b.finde_erstes("Abbrechen")->farbe, p.rot);
    // warnknopf was given no symbol, yet the stop glyph is expected: the function brings its own,
    // in the same red as its text.
    EXPECT_EQ(b.finde_erstes(stil::utf8(stil::SYMBOL_STOPP))->farbe, p.rot);
    EXPECT_EQ(b.finde_erstes("Analysieren")->farbe, p.haupttext);
    // The text button is looked up by its glyph, because its text is not drawn next to it.
    EXPECT_EQ(b.finde_erstes(stil::utf8(stil::SYMBOL_KREUZ))->farbe, p.grau);
    EXPECT_EQ(b.finde_erstes("Ordner")->groesse, 15.0f);
    EXPECT_EQ(b.finde_erstes(PLAY)->groesse, 15.0f);

    // Glyph, 7 points, text: the text starts right of the glyph.
    EXPECT_GT(b.finde_erstes("Analysieren")->min.x, b.finde_erstes(PLAY)->max.x + 5.0f);

    // Three of the four buttons are clicked once. The untouched warnknopf has to stay at 0, which
    // shows that a click does not reach a neighbour.
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    ASSERT_TRUE(b.klicke("Ordner", zeichne));
    ASSERT_TRUE(b.klicke(stil::utf8(stil::SYMBOL_KREUZ), zeichne));
    EXPECT_EQ(klicks[0], 1);
    EXPECT_EQ(klicks[1], 0);
    EXPECT_EQ(klicks[2], 1);
    EXPECT_EQ(klicks[3], 1);

    // A hand holds the button down over several frames: the release still counts, once.
    for (const std::string& text : {std::string("Analysieren"), std::string("Ordner"), stil::utf8(stil::SYMBOL_KREUZ),
                                    std::string("Abbrechen")}) {
        // This helper takes a position instead of a text, so the middle is looked up in the most
        // recent frame.
        b.klicke_langsam(b.finde_erstes(text)->mitte(), zeichne);
        b.bilder(30, zeichne);  // the next one is no double click
    }
    // The slow round adds one to each counter: 1 becomes 2, and the warnknopf goes from 0 to 1.
    EXPECT_EQ(klicks[0], 2);
    EXPECT_EQ(klicks[1], 1);
    EXPECT_EQ(klicks[2], 2);
    EXPECT_EQ(klicks[3], 2);
}

INSTANTIATE_TEST_SUITE_P(HellUndDunkel, Knoepfe, ::testing::Values(0, 1));

TEST(Knopf, PressenAllein_IstKeinKlick) {
    guitest::Bildschirm b;
    int klicks = 0;
    auto zeichne = [&] { klicks += stil::knopf(stil::SYMBOL_PLUS, "Hinzufügen") ? 1 : 0; };
    b.bild(zeichne);
    const auto f = b.finde_erstes("Hinzufügen");
    ASSERT_TRUE(f);
    // The test writes to ImGui's input itself from here on. GetIO refers to the current context,
    // so the one of this screen has to be made current first.
    ImGui::SetCurrentContext(b.kontext);
    b.maus_auf(f->mitte());
    ImGui::GetIO().MouseDown[0] = true;
    b.bild(zeichne);
    EXPECT_EQ(klicks, 0);
    // Released outside the button: no click.
    b.maus_auf(ImVec2(900.0f, 700.0f));
    ImGui::GetIO().MouseDown[0] = false;
    b.bild(zeichne);
    EXPECT_EQ(klicks, 0);
}

// Between BeginDisabled and EndDisabled the button is still drawn, only dimmed, and must not
// report a click although the pointer hits it.
TEST(Knopf, GesperrtGedimmtUndOhneKlick) {
    guitest::Bildschirm b;
    int klicks = 0;
    auto zeichne = [&] {
        ImGui::BeginDisabled(true);
        klicks += stil::hauptknopf(stil::SYMBOL_SPEICHERN, "3 übernehmen") ? 1 : 0;
        ImGui::EndDisabled();
    };
    b.bild(zeichne);
    ASSERT_TRUE(b.finde_erstes("3 übernehmen"));
    EXPECT_TRUE(b.finde_erstes("3 übernehmen")->gedimmt);
    b.klicke("3 übernehmen", zeichne);
    EXPECT_EQ(klicks, 0);
}

TEST(Knopf, TextknopfZeigtSeinenTextNurAlsTooltip) {
    guitest::Bildschirm b;
    auto zeichne = [] { stil::textknopf(stil::SYMBOL_AUGE, "Ein-/ausblenden"); };
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("Ein-/ausblenden"));
    ASSERT_TRUE(b.zeige_auf(stil::utf8(stil::SYMBOL_AUGE), zeichne));
    // A further frame with the pointer resting on the glyph, so that the tooltip has been drawn
    // when it is looked for.
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Ein-/ausblenden"));
}

// Fill and border follow the widget states: no border at rest, an Accent border under the pointer;
// toolkit widgets get the same border through zustandsrahmen.
TEST(Knopf, RandFolgtDemZustand) {
    guitest::Bildschirm b;
    // zustandsrahmen is told no widget, so it has to follow directly the one it frames.
    // stil::knopf needs no such call, as it draws its own border.
    auto zeichne = [] {
        stil::knopf(stil::SYMBOL_PLUS, "Hinzufügen");
        ImGui::Button("Weiter");
        stil::zustandsrahmen();
    };
    b.bild(zeichne);
    const stil::Palette& p = stil::farben();
    EXPECT_TRUE(b.hat_flaeche(p.fuellung));
    EXPECT_FALSE(b.hat_flaeche(p.akzent));
    ASSERT_TRUE(b.zeige_auf("Hinzufügen", zeichne));
    b.bild(zeichne);
    EXPECT_TRUE(b.hat_flaeche(p.fuellung_hover));
    EXPECT_TRUE(b.hat_flaeche(p.akzent));
    // hat_flaeche only tells that the colour occurs somewhere. The position tells whose border it
    // is: one that ends above the text of the second button belongs to the first.
    EXPECT_LT(b.flaeche_max(p.akzent).y, b.finde_erstes("Weiter")->min.y);
    ASSERT_TRUE(b.zeige_auf("Weiter", zeichne));
    b.bild(zeichne);
    EXPECT_GT(b.flaeche_max(p.akzent).y, b.finde_erstes("Weiter")->max.y);
}

// A text field being edited is focused, not pressed: its border is the Accent one also after the
// pointer has left it. A button is pressed (black border in the light variant) only while held.
TEST(Knopf, BearbeitetesTextfeldIstNichtGedrueckt) {
    guitest::Bildschirm b;
    std::string wert = "Rechnung";
    bool halten = false;
    auto zeichne = [&] {
        // The size passed is the eight letters plus the terminator, 9 bytes, so editing cannot
        // write past the string's own buffer.
        ImGui::InputText("##feld", wert.data(), wert.size() + 1);
        stil::zustandsrahmen();
        ImGui::Button("Weiter");
        stil::zustandsrahmen();
        // IsItemActive asks about the last submitted widget, here the button and not the text
        // field.
        halten = ImGui::IsItemActive();
    };
    const ImU32 gedrueckt = stil::zustandsstil(stil::Zustand::Gedrueckt, false).rand;
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Rechnung", zeichne));
    // The click has left the field in editing. With the pointer moved away, hovering can no longer
    // explain an Accent border; only the focus can.
    b.maus_auf(ImVec2(900.0f, 700.0f));
    b.bild(zeichne);
    EXPECT_TRUE(b.hat_flaeche(stil::farben().akzent));
    EXPECT_FALSE(b.hat_flaeche(gedrueckt));

    const auto weiter = b.finde_erstes("Weiter");
    ASSERT_TRUE(weiter);
    b.maus_auf(weiter->mitte());
    ImGui::GetIO().MouseDown[0] = true;
    b.bilder(2, zeichne);
    EXPECT_TRUE(halten);
    EXPECT_TRUE(b.hat_flaeche(gedrueckt));
    ImGui::GetIO().MouseDown[0] = false;
    b.bild(zeichne);
    EXPECT_FALSE(b.hat_flaeche(gedrueckt));
}

// A check box or radio button gets its border around the square or circle, not around its label.
TEST(Knopf, RandVonKaestchenUndKreisOhneBeschriftung) {
    for (auto form : {stil::Rahmenform::Kaestchen, stil::Rahmenform::Kreis}) {
        guitest::Bildschirm b;
        bool an = false;
        auto zeichne = [&] {
            if (form == stil::Rahmenform::Kaestchen)
                ImGui::Checkbox("Unterordner einbeziehen", &an);
            else
                ImGui::RadioButton("Nur frische Scans", an);
            stil::zustandsrahmen(form);
        };
        b.bild(zeichne);
        // The box is submitted without a tick, so the first glyph is the first letter of the
        // label. Pointing at it still hovers the whole widget, since ImGui counts the label as
        // part of it.
        const auto text = b.glyphen().front();
        b.maus_auf(ImVec2(text.min.x + 2.0f, text.min.y + 2.0f));
        b.bild(zeichne);
        const ImU32 akzent = stil::farben().akzent;
        ASSERT_TRUE(b.hat_flaeche(akzent));
        // The border must end before the label begins, even though the pointer is on the label.
        EXPECT_LT(b.flaeche_max(akzent).x, text.min.x);
        EXPECT_NEAR(b.flaeche_max(akzent).x - b.flaeche_min(akzent).x, ImGui::GetFrameHeight(), 3.0f);  // with the smoothed fringe
    }
}

// The main button has the Accent fill already at rest, and hovering must not swap it for the hover
// fill of ordinary buttons.
TEST(Knopf, HauptknopfImmerAufAkzent) {
    guitest::Bildschirm b;
    auto zeichne = [] { stil::hauptknopf(stil::SYMBOL_START, "Analysieren"); };
    b.bild(zeichne);
    EXPECT_TRUE(b.hat_flaeche(stil::farben().akzent));
    ASSERT_TRUE(b.zeige_auf("Analysieren", zeichne));
    b.bild(zeichne);
    EXPECT_FALSE(b.hat_flaeche(stil::farben().fuellung_hover));
}

// ImGui derives a widget's id from its label and the id stack. Without PushID the three equal
// buttons would share one id, and a click could not be assigned to one of them.
TEST(Knopf, GleicheKnoepfeMitPushIdSindGetrennt) {
    guitest::Bildschirm b;
    int geklickt = -1;
    auto zeichne = [&] {
        for (int i = 0; i < 3; ++i) {
            ImGui::PushID(i);
            if (stil::textknopf(stil::SYMBOL_KREUZ, "Entfernen")) geklickt = i;
            ImGui::PopID();
        }
    };
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke(stil::utf8(stil::SYMBOL_KREUZ), zeichne, 1));
    EXPECT_EQ(geklickt, 1);
}

TEST(Knopf, LangerTextBrichtInSchmalerSpalteUm) {
    guitest::Bildschirm b(ImVec2(220.0f, 300.0f));
    b.bild([] { stil::knopf(stil::SYMBOL_PLUS, "Einzelne Dateien aus mehreren Ordnern wählen"); });
    float rechts = 0.0f;
    for (const auto& g : b.glyphen()) rechts = std::max(rechts, g.max.x);
    // The screen is 220 wide with a margin of 12, so no glyph may reach beyond 208. The last word
    // must still be there, which rules out a text that is merely cut off.
    EXPECT_LE(rechts, 220.0f - 12.0f);
    EXPECT_TRUE(b.zeigt("wählen"));
}

TEST(Texte, UeberschriftMitUndOhneHinweis) {
    guitest::Bildschirm b;
    b.bild([] { stil::ueberschrift(stil::SYMBOL_LISTE, "Vorschläge", ""); });
    const auto titel = b.finde_erstes("Vorschläge");
    ASSERT_TRUE(titel);
    EXPECT_EQ(titel->groesse, 16.0f);
    // Compares the font itself, as size and colour alone would not reveal a wrong weight.
    EXPECT_EQ(titel->schrift, stil::schrift(stil::Familie::SemiBold, 16.0f));
    EXPECT_EQ(titel->farbe, stil::farben().text);
    const auto symbol = b.finde_erstes(stil::utf8(stil::SYMBOL_LISTE));
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->farbe, stil::farben().akzent);
    EXPECT_EQ(symbol->groesse, 17.0f);
    EXPECT_EQ(b.glyphen().size(), 11u);  // the glyph and ten letters, no hint

    b.bild([] { stil::ueberschrift(stil::SYMBOL_LISTE, "Vorschläge", "3 Dateien"); });
    const auto hinweis = b.finde_erstes("3 Dateien");
    ASSERT_TRUE(hinweis);
    EXPECT_EQ(hinweis->groesse, 12.5f);
    EXPECT_EQ(hinweis->farbe, stil::farben().grau);
    EXPECT_GT(hinweis->min.x - b.finde_erstes("Vorschläge")->max.x, 12.0f);
}

TEST(Texte, AbzeichenUndHinweise) {
    guitest::Bildschirm b;
    b.bild([] {
        stil::umrandetes_abzeichen("12 Dateien", stil::farben().gruen);
        stil::graues_abzeichen("Textebene");
    });
    EXPECT_EQ(b.finde_erstes("12 Dateien")->groesse, 11.0f);
    EXPECT_EQ(b.finde_erstes("12 Dateien")->farbe, stil::farben().gruen);
    EXPECT_EQ(b.finde_erstes("Textebene")->groesse, 11.5f);
    EXPECT_EQ(b.finde_erstes("Textebene")->farbe, stil::farben().grau);
}

// A frame reserves its margins around content of any size and nests.
TEST(Layout, RahmenUmschliesstSeinenInhalt) {
    guitest::Bildschirm b;
    ImVec2 karte_min, karte_max, danach;
    b.bild([&] {
        const ImVec2 start = ImGui::GetCursorScreenPos();
        stil::karte_beginn();
        stil::text("Innen", 15.0f, stil::farben().text);
        stil::umrandetes_abzeichen("verschachtelt", stil::farben().rot);
        stil::karte_ende();
        // The rectangle of the last item is that of the whole card only directly after karte_ende,
        // so it is copied here, inside the frame, and checked afterwards.
        karte_min = ImGui::GetItemRectMin();
        karte_max = ImGui::GetItemRectMax();
        danach = ImGui::GetCursorScreenPos();
        (void)start;
    });
    const auto innen = b.finde_erstes("Innen");
    ASSERT_TRUE(innen);
    EXPECT_GE(innen->min.x, karte_min.x + 14.0f);
    EXPECT_GE(innen->min.y, karte_min.y + 14.0f);
    EXPECT_LE(b.finde_erstes("verschachtelt")->max.y, karte_max.y - 14.0f);
    EXPECT_FLOAT_EQ(karte_max.x, 1180.0f - 12.0f);  // as wide as the column
    EXPECT_GE(danach.y, karte_max.y);
}

}  // namespace
