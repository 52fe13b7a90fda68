/*
 * Checks the small widgets that pages are built from: page header, notice box, path list, remove
 * button and the context menu of text fields. Each test owns its screen and the data its draw
 * function captures by reference, so a click changes the data while drawing and a further frame
 * shows the result. The menu tests keep a fixed order: fill the clipboard, right-click the field,
 * draw a frame, click the entry, draw again. The last test checks the test screen itself with a
 * window opened by the draw function.
 */
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "einstellungen/sprache.h"
#include "hilfe_gui/bildschirm.h"
#include "stil/farbe.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/mod/kontextmenue.h"
#include "ui/mod/pfadliste.h"
#include "ui/mod/seitenkopf.h"

namespace {

namespace fs = std::filesystem;
// One cross belongs to each removable entry, so counting crosses counts the rows, and their index
// picks the row to remove.
const std::string KREUZ = stil::utf8(stil::SYMBOL_KREUZ);

TEST(Seitenkopf, LeererUntertitelBehaeltSeineZeile) {
    guitest::Bildschirm b;
    float mit = 0.0f, ohne = 0.0f;
    b.bild([&] {
        ui::seitenkopf(stil::SYMBOL_DATEI_STIFT, "Umbenennen", "Claude liest die Post");
        // The cursor position after the header stands for its height, since both frames start
        // drawing at the same place. Equal values mean that the page below does not jump when the
        // subtitle is empty.
        mit = ImGui::GetCursorScreenPos().y;
    });
    const auto titel = b.finde_erstes("Umbenennen");
    ASSERT_TRUE(titel);
    EXPECT_EQ(titel->groesse, 20.0f);
    EXPECT_EQ(titel->schrift, stil::schrift(stil::Familie::SemiBold, 20.0f));
    EXPECT_EQ(b.finde_erstes("Claude liest die Post")->farbe, stil::farben().grau);
    EXPECT_EQ(b.finde_erstes(stil::utf8(stil::SYMBOL_DATEI_STIFT))->groesse, 22.0f);
    EXPECT_GT(b.finde_erstes("Claude liest die Post")->min.y, titel->max.y);
    b.bild([&] {
        ui::seitenkopf(stil::SYMBOL_DATEI_STIFT, "Umbenennen", "");
        ohne = ImGui::GetCursorScreenPos().y;
    });
    EXPECT_FLOAT_EQ(mit, ohne);
}

TEST(Abschnitt, SpanntDieSpalteUndHaeltMindestbreite) {
    guitest::Bildschirm b(ImVec2(600.0f, 400.0f));
    ImVec2 breit_min, breit_max, schmal_min, schmal_max;
    b.bild([&] {
        ui::abschnitt(stil::SYMBOL_HAKEN, stil::farben().gruen, "Gespeichert.");
        // The box is the last item after the call, so its rectangle gives the outer width, here
        // 572 pixels.
        breit_min = ImGui::GetItemRectMin();
        breit_max = ImGui::GetItemRectMax();
        // Narrower than the limit: 100 - 24 would leave 76 inside, so the minimum of 120 applies
        // and the box comes to 140 pixels.
        ImGui::BeginChild("schmal", ImVec2(100.0f, 200.0f));
        ui::abschnitt(stil::SYMBOL_WARNDREIECK, stil::farben().rot, "Fehler: nicht lesbar");
        schmal_min = ImGui::GetItemRectMin();
        schmal_max = ImGui::GetItemRectMax();
        ImGui::EndChild();
    });
    // Column 576 wide: inside 576 - 24, plus margins 10 on each side.
    EXPECT_FLOAT_EQ(breit_max.x - breit_min.x, 576.0f - 24.0f + 20.0f);
    // A column narrower than 144: 120 inside, reaching beyond the column.
    EXPECT_FLOAT_EQ(schmal_max.x - schmal_min.x, 120.0f + 20.0f);
    EXPECT_EQ(b.finde_erstes("Gespeichert.")->farbe, stil::farben().text);
    EXPECT_EQ(b.finde_erstes("Gespeichert.")->groesse, 12.5f);
    EXPECT_EQ(b.finde_erstes(stil::utf8(stil::SYMBOL_HAKEN))->farbe, stil::farben().gruen);
    EXPECT_EQ(b.finde_erstes(stil::utf8(stil::SYMBOL_HAKEN))->groesse, 14.0f);
    EXPECT_TRUE(b.hat_flaeche(stil::halbe_staerke(stil::farben().gruen)));
    EXPECT_TRUE(b.hat_flaeche(stil::farben().erhoben));
}

TEST(Pfadliste, LeerMitUndOhneLeertext) {
    guitest::Bildschirm b;
    std::vector<fs::path> leer;
    b.bild([&] { ui::pfadliste(leer, stil::SYMBOL_DATEI, ""); });
    // With an empty placeholder text an empty list draws no glyph whatever.
    EXPECT_TRUE(b.glyphen().empty());
    b.bild([&] { ui::pfadliste(leer, stil::SYMBOL_ORDNER_OFFEN, "Kein Ordner gewählt."); });
    ASSERT_TRUE(b.zeigt("Kein Ordner gewählt."));
    EXPECT_EQ(b.finde_erstes("Kein Ordner gewählt.")->farbe, stil::farben().grau);
    EXPECT_FALSE(b.zeigt(KREUZ));
}

TEST(Pfadliste, EntfernenNachDemBildUndLeertextDanach) {
    guitest::Bildschirm b;
    std::vector<fs::path> pfade{"/scan/eins", "/scan/zwei", "/scan/drei"};
    // The list removes entries from the caller's vector itself, so the test reads the result from
    // pfade.
    auto zeichne = [&] { ui::pfadliste(pfade, stil::SYMBOL_ORDNER_OFFEN, "Kein Ordner gewählt."); };
    b.bild(zeichne);
    EXPECT_EQ(b.anzahl(KREUZ), 3u);
    EXPECT_EQ(b.finde_erstes("/scan/zwei")->farbe, stil::farben().text);
    EXPECT_EQ(b.finde_erstes("/scan/zwei")->groesse, 12.5f);
    // Remove buttons sit at the right end of their rows.
    EXPECT_GT(b.finde(KREUZ)[1].min.x, 1000.0f);
    ASSERT_TRUE(b.klicke(KREUZ, zeichne, 1));
    EXPECT_EQ(pfade, (std::vector<fs::path>{"/scan/eins", "/scan/drei"}));
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("/scan/zwei"));
    // Index 0 twice: after the first removal the remaining entry moves up and has the first cross.
    b.klicke(KREUZ, zeichne, 0);
    b.klicke(KREUZ, zeichne, 0);
    EXPECT_TRUE(pfade.empty());
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Kein Ordner gewählt."));
}

// Two lists in one window, without an identity scope of the caller, one of them holding the same
// path twice: a click removes exactly its own entry.
TEST(Pfadliste, ZweiListenInEinemFensterUndGleicheEintraege) {
    guitest::Bildschirm b;
    std::vector<fs::path> ordner{"/scan", "/scan"}, dateien{"/scan/brief.pdf"};
    auto zeichne = [&] {
        ui::pfadliste(ordner, stil::SYMBOL_ORDNER_OFFEN, "Kein Ordner gewählt.");
        ui::pfadliste(dateien, stil::SYMBOL_DATEI, "");
    };
    b.bild(zeichne);
    // The crosses are counted across both lists in drawing order: 0 and 1 belong to the folders, 2
    // to the file.
    ASSERT_TRUE(b.klicke(KREUZ, zeichne, 2));
    EXPECT_EQ(ordner.size(), 2u);
    EXPECT_TRUE(dateien.empty());
    ASSERT_TRUE(b.klicke(KREUZ, zeichne, 1));
    EXPECT_EQ(ordner, std::vector<fs::path>{"/scan"});
}

TEST(Pfadliste, UngueltigesUtf8WirdAngezeigt) {
    guitest::Bildschirm b;
    // The byte FF does not occur in valid UTF-8. The escape ends before the dot, which is no hex
    // digit.
    std::vector<fs::path> pfade{fs::path(std::string("/scan/Brief-\xFF.pdf"))};
    b.bild([&] { ui::pfadliste(pfade, stil::SYMBOL_DATEI, ""); });
    // Inter has no U+FFFD; the toolkit's fallback mark stands in for the broken byte.
    EXPECT_TRUE(b.zeigt("/scan/Brief-?.pdf")) << b.alles();
}

TEST(Knopf, EntfernenHatSeinenTooltipInBeidenSprachen) {
    guitest::Bildschirm b;
    auto zeichne = [] { ui::knopf_entfernen(); };
    b.bild(zeichne);
    ASSERT_TRUE(b.zeige_auf(KREUZ, zeichne));
    // The pointer now rests on the cross; a further frame draws the tooltip.
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Entfernen"));
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Remove"));
    // No fixture resets the language here. The one assertion that can leave the test early stands
    // before the switch, so the flag does not stay set for later tests.
    einstellungen::ENGLISCH = false;
}

// Puts the text on the clipboard, opens the menu on the field showing feldtext, clicks "Einfügen".
void fuege_ueber_das_menue_ein(guitest::Bildschirm& b, std::string_view feldtext, const guitest::Zeichnung& zeichne,
                               const char* ablage) {
    ImGui::SetClipboardText(ablage);
    // The last argument is the mouse button, 1 for the right one. A failed assertion leaves just
    // this helper, and the caller goes on to its own check.
    ASSERT_TRUE(b.klicke(feldtext, zeichne, 0, 1));
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Einfügen", zeichne));
    b.bild(zeichne);
}

// Holds a text field with its menu. ImGui edits the memory of wert directly, so the string and the
// field have to agree on buffer and length, which groesse takes care of.
struct Kontextmenue : ::testing::Test {
    guitest::Bildschirm b;
    std::string wert = "Rechnung Stadtwerke";
    guitest::Zeichnung zeichne;

    // std::string through the resize callback, as the screens do with imgui_stdlib.
    static int groesse(ImGuiInputTextCallbackData* d) {
        auto* self = static_cast<Kontextmenue*>(d->UserData);
        if (d->EventFlag == ImGuiInputTextFlags_CallbackResize) {
            self->wert.resize(static_cast<std::size_t>(d->BufTextLen));
            // Resizing may move the string's memory. ImGui must get the new address, or it would
            // go on writing to the old one.
            d->Buf = self->wert.data();
        }
        return 0;
    }

    void SetUp() override {
        zeichne = [this] {
            ImGui::SetNextItemWidth(300.0f);
            // The size passed includes the closing null byte, hence one more than the capacity.
            ImGui::InputText("##feld", wert.data(), wert.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                             &Kontextmenue::groesse, this);
            ui::textfeld_kontextmenue(wert);
        };
        // Clipboard calls act on the current ImGui context, so this screen's context is selected
        // first. The clipboard is then emptied, so that a test starts without text to paste.
        ImGui::SetCurrentContext(b.kontext);
        ImGui::SetClipboardText("");
        b.bild(zeichne);
    }

    void oeffne_menue() {
        ASSERT_TRUE(b.klicke("Stadtwerke", zeichne, 0, 1));
        b.bild(zeichne);
        ASSERT_TRUE(b.zeigt("Einfügen"));
        EXPECT_TRUE(b.zeigt("Kopieren"));
        EXPECT_TRUE(b.zeigt("Ausschneiden"));
    }
    // The click gives the field the focus, without which Ctrl+A would not reach it.
    void alles_markieren() {
        b.klicke("Stadtwerke", zeichne);
        b.taste(ImGuiKey_A, zeichne, true);
    }
};

TEST_F(Kontextmenue, EinfuegenOhneTextSchliesstDasMenue) {
    oeffne_menue();
    ASSERT_TRUE(b.klicke("Einfügen", zeichne));
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("Einfügen"));
    EXPECT_EQ(wert, "Rechnung Stadtwerke");
}

TEST_F(Kontextmenue, KopierenUndAusschneidenDerAuswahl) {
    alles_markieren();
    oeffne_menue();
    ASSERT_TRUE(b.klicke("Kopieren", zeichne));
    EXPECT_STREQ(ImGui::GetClipboardText(), "Rechnung Stadtwerke");
    EXPECT_EQ(wert, "Rechnung Stadtwerke");

    // The text is selected anew, so cutting does not rely on what the first round left selected.
    alles_markieren();
    oeffne_menue();
    ASSERT_TRUE(b.klicke("Ausschneiden", zeichne));
    b.bild(zeichne);
    EXPECT_EQ(wert, "");
    EXPECT_STREQ(ImGui::GetClipboardText(), "Rechnung Stadtwerke");
    EXPECT_FALSE(b.zeigt("Ausschneiden"));
}

TEST_F(Kontextmenue, EinfuegenErsetztDieAuswahlUndBehaeltDenFokus) {
    ImGui::SetClipboardText("Gaswerk\n");
    alles_markieren();
    oeffne_menue();
    ASSERT_TRUE(b.klicke("Einfügen", zeichne));
    b.bild(zeichne);
    EXPECT_EQ(wert, "Gaswerk");  // the line break of a single-line field is taken out
    // The field has the focus again: typing goes on at the cursor.
    b.tippe(" Nord", zeichne);
    EXPECT_EQ(wert, "Gaswerk Nord");
}

// The program changed the text after the field was last edited: the old cursor no longer counts,
// and the paste never lands inside a character.
TEST_F(Kontextmenue, EinfuegenNachAenderungDurchDasProgramm) {
    wert = "Ärger Stadtwerke";
    b.bild(zeichne);
    b.klicke("Stadtwerke", zeichne);
    b.taste(ImGuiKey_Home, zeichne);
    // The cursor now stands behind "Ä", which takes two bytes in UTF-8, so at byte 2. In "Müller"
    // the "ü" takes bytes 1 and 2, and the same position would split it.
    b.taste(ImGuiKey_RightArrow, zeichne);
    b.klicke(ImVec2(900.0f, 700.0f), zeichne);  // the field loses the focus
    wert = "Müller";
    b.bild(zeichne);
    fuege_ueber_das_menue_ein(b, "Müller", zeichne, "X");
    // The old position is dropped and the text goes to the end.
    EXPECT_EQ(wert, "MüllerX");
}

TEST_F(Kontextmenue, EinfuegenInEinFeldDasNochNieDenFokusHatte) {
    ImGui::SetClipboardText(" 2025");
    oeffne_menue();
    ASSERT_TRUE(b.klicke("Einfügen", zeichne));
    b.bild(zeichne);
    // Without an earlier cursor position the text is appended, and the next typed character
    // follows it.
    EXPECT_EQ(wert, "Rechnung Stadtwerke 2025");
    b.tippe("!", zeichne);
    EXPECT_EQ(wert, "Rechnung Stadtwerke 2025!");
}

// A multi-line field keeps pasted line breaks and has the focus again afterwards.
TEST(KontextmenueMehrzeilig, EinfuegenBehaeltZeilenumbrueche) {
    guitest::Bildschirm b;
    std::string wert = "Regeln";
    auto zeichne = [&] {
        ImGui::InputTextMultiline("##regeln", &wert, ImVec2(400.0f, 100.0f));
        // The second argument marks the field as multi-line, so line breaks in the pasted text are
        // kept.
        ui::textfeld_kontextmenue(wert, true);
    };
    b.bild(zeichne);
    fuege_ueber_das_menue_ein(b, "Regeln", zeichne, "\nzwei\ndrei");
    EXPECT_EQ(wert, "Regeln\nzwei\ndrei");
    b.tippe("!", zeichne);
    EXPECT_EQ(wert, "Regeln\nzwei\ndrei!");
}

}  // namespace

namespace {

TEST(Bildschirm, BilderMitEigenenFenstern) {
    guitest::Bildschirm b;
    // The draw function opens its own window here, so the screen must not wrap one around it.
    b.eigene_fenster = true;
    bool geklickt = false;
    auto zeichne = [&] {
        ImGui::SetNextWindowPos(ImVec2(100.0f, 100.0f));
        ImGui::Begin("Eigenes", nullptr, ImGuiWindowFlags_NoDecoration);
        // The button returns true in a single frame. Collecting with |= keeps that when further
        // frames are drawn for the same click.
        geklickt |= ImGui::Button("Los");
        ImGui::End();
    };
    b.bilder(2, zeichne);  // a new window without a size shows from its second frame
    ASSERT_TRUE(b.zeigt("Los"));
    EXPECT_GT(b.finde_erstes("Los")->min.x, 100.0f);
    ASSERT_TRUE(b.klicke("Los", zeichne));
    EXPECT_TRUE(geklickt);
}

}  // namespace
