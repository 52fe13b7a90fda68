/*
 * Draws the section of the archive screen where the user sets the options of the analysis and
 * starts it. abschnitt_analysieren lays out the controls, lets them write straight into settings
 * and the screen's state, and works out from the inventory how many files are still unknown. That
 * number feeds the hint, the cost estimate and the text of the button. Nothing is analysed here: a
 * click only puts "analysieren" into aktion for the caller.
 */
#include "ui/archiv/analysieren.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "einstellungen/sprache.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/archiv/kostenschaetzung.h"
#include "ui/einstellungen/modell_aufwand.h"
#include "ui/mod/aktionszeile.h"
#include "ui/mod/seitenkopf.h"
#include "ui/umbenennen/auswahl.h"

namespace ui::archiv {

using ::einstellungen::tr;

namespace {

constexpr float FELDBREITE = 90.0f;  // the trial run's number field

}  // namespace

// An anzahl of 0 means no trial run, on the way in and out; with the box ticked it leaves as a
// number from 1 to PROBELAUF_HOECHST.
void probelauf(std::uint64_t& anzahl) {
    const ImGuiStyle& vorgaben = ImGui::GetStyle();
    const float abstand_x = vorgaben.ItemSpacing.x;
    const float h_feld = ImGui::GetFrameHeight();
    const char* etikett = tr("Probelauf: nur die ersten", "Trial run: only the first");
    const char* notiz = tr("Dateien analysieren – zum Prüfen von Qualität und Kosten, danach einfach weitermachen",
                           "files – to check quality and cost, then simply carry on");
    // The note wraps in what the checkbox and the field leave of the line, so that it stays in the
    // card in a narrow window. The row takes its height in both states: ticking never moves it.
    const float kaestchen = h_feld + vorgaben.ItemInnerSpacing.x + ImGui::CalcTextSize(etikett, nullptr, true).x;
    // With 800 pixels free, 230 for the checkbox and its label, 90 for the field and two gaps of
    // 8, the note gets 464. The lower bound of 40 keeps the width positive when the window is
    // narrower than the controls.
    const float breite_notiz =
        std::max(40.0f, ImGui::GetContentRegionAvail().x - kaestchen - FELDBREITE - 2.0f * abstand_x);
    // Measured with the same font size and width the note is drawn with below; if they differ, the
    // row's height no longer fits the text.
    const float h_notiz = stil::textgroesse(notiz, 11.5f, stil::Familie::Proportional, breite_notiz).y;
    stil::Zeile z = stil::zeile_beginn(std::max(h_feld, h_notiz));
    stil::zeile_platz(z, h_feld, abstand_x);
    // The box has no state of its own: it is derived from the number in each frame.
    bool an = anzahl != 0;
    ImGui::Checkbox(etikett, &an);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    stil::zeile_merke(z);
    // This early way out has to close the row as well.
    if (!an) {
        anzahl = 0;
        stil::zeile_ende(z);
        return;
    }
    // A freshly ticked box starts from the preset; without this the clamp below would turn the 0
    // into 1.
    if (anzahl == 0) anzahl = PROBELAUF_VORGABE;
    // DragScalar takes the limits by address and reads them as ImGuiDataType_U64, so their type
    // must match that of anzahl.
    static constexpr std::uint64_t MIN = 1, MAX = PROBELAUF_HOECHST;
    stil::zeile_platz(z, h_feld, abstand_x);
    ImGui::SetNextItemWidth(FELDBREITE);
    // Clamped also when a number is typed into the field, not only while dragging.
    ImGui::DragScalar("##probelauf", ImGuiDataType_U64, &anzahl, 10.0f, &MIN, &MAX, "%llu",
                      ImGuiSliderFlags_AlwaysClamp);
    stil::zustandsrahmen();
    // The widget clamps only what is edited in it; this also brings a number into range that
    // arrived too large from outside.
    anzahl = std::clamp(anzahl, MIN, MAX);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_notiz, abstand_x);
    // ImGui expects a position in the window and not a width, hence the cursor is added. Each push
    // needs its pop after the text.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + breite_notiz);
    stil::text_einzeilig(notiz, 11.5f, stil::farben().grau);
    ImGui::PopTextWrapPos();
    stil::zeile_merke(z);
    stil::zeile_ende(z);
}

void knopf_struktur_planen(std::uint64_t n, std::string& aktion) {
    // With no unknown files the button offers planning alone, but the action it sets is the same.
    const std::string text =
        n > 0 ? fmt::format(fmt::runtime(tr("{} Dateien analysieren und Struktur planen", "Analyse {} files and plan structure")), n)
              : std::string(tr("Struktur planen", "Plan structure"));
    // aktion is written only on a click and otherwise keeps its value.
    if (stil::hauptknopf(stil::SYMBOL_START, text)) aktion = "analysieren";
}

void zeile_planen(std::uint64_t n, bool beschaeftigt, std::string& aktion) {
    ui::aktionszeile(beschaeftigt, aktion, [&](std::string& gewuenscht) { knopf_struktur_planen(n, gewuenscht); });
}

void abschnitt_analysieren(Settings& settings, const std::vector<claude::Modell>& modelle, ArchivZustand& z,
                           const ::archiv::Bestand& bestand, bool beschaeftigt, std::string& aktion) {
    const stil::Palette& p = stil::farben();
    const std::uint64_t anzahl = bestand.dateien.size();
    // The smaller value keeps the unsigned subtraction from wrapping: 100 files with 30 known give
    // 70, and a known count of 120 would give 0 instead of a huge number.
    const std::uint64_t n = anzahl - std::min<std::uint64_t>(bestand.bekannt, anzahl);

    stil::ueberschrift(stil::SYMBOL_FUNKELN, tr("2  Analysieren und planen", "2  Analyse and plan"), "");
    stil::abstand(6.0f);
    ui::modell_aufwand(settings, modelle);
    stil::abstand(6.0f);
    ui::texterkennung_wahl(z.texterkennung);
    stil::abstand(8.0f);
    ui::anfragen_sparen(z.bekannte_uebernehmen, z.nur_name);
    ImGui::Checkbox(tr("Bereits nach Schema benannte Dateien behalten ihren Namen – nur einsortieren",
                       "Files already named by the scheme keep their name – only sort them"),
                    &z.optionen.namen_behalten);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    stil::grauer_hinweis(tr("Für ein Archiv, das schon einmal benannt wurde und jetzt nur anders in Ordner soll.",
                            "For an archive that was named before and now only needs different folders."));
    stil::abstand(6.0f);
    probelauf(z.probelauf);
    stil::abstand(6.0f);
    ui::abschnitt(stil::SYMBOL_INFO, p.akzent,
                  fmt::format(fmt::runtime(tr("Jede noch unbekannte Datei ist eine Anfrage an Claude – hier {}. Der "
                                              "Zwischenstand wird laufend gesichert: Abbrechen und später "
                                              "weitermachen kostet nichts doppelt, identische Dateien werden nur "
                                              "einmal analysiert.",
                                              "Every file not yet known is one request to Claude – {} here. Progress "
                                              "is saved continuously: cancelling and resuming later costs nothing "
                                              "twice, and identical files are analysed only once.")),
                              n));
    // Without unknown files there is no request to estimate, so the line and its gap are left out.
    if (n > 0) {
        stil::abstand(6.0f);
        // A trial run sends only its first files; the estimate is for what it will send.
        stil::text(schaetzungszeile(zu_analysieren(n, z.probelauf), settings.modell, settings.aufwand, z.texterkennung),
                   12.5f, p.text);
    }
    stil::abstand(8.0f);
    zeile_planen(n, beschaeftigt, aktion);
}

}  // namespace ui::archiv
