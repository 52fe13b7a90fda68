/*
 * Draws the choices in immediate mode: a function shows the current value and, when clicked,
 * writes the new one through the caller's reference in the same frame. The choice itself is held
 * by the caller; the only lasting object here is DIALOGE. Radio rows are exclusive because those
 * of a group compare against one shared value, and they all go through radio_mit_notiz for their
 * layout. Picked paths pass through fuege_hinzu, which drops repeats. The drawing functions must
 * run inside an ImGui frame with a window open.
 */
#include "ui/umbenennen/auswahl.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "einstellungen/sprache.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/umbenennen/dokumente.h"

namespace ui {

namespace {

using ::einstellungen::tr;

void graue_notiz(const char* text) { stil::text(text, 11.5f, stil::farben().grau); }

}  // namespace

// The row is as high as the taller of its two parts, and each part states its own height to
// zeile_platz: a button of 24 and a note of 14 give a row of 24. The "A" serves only to measure
// the height of one line.
bool radio_mit_notiz(const char* text, bool aktiv, const char* notiz) {
    const float h_radio = ImGui::GetFrameHeight();
    const float h_notiz = stil::textgroesse("A", 11.5f).y;
    stil::Zeile z = stil::zeile_beginn(ImMax(h_radio, h_notiz));
    stil::zeile_platz(z, h_radio, ImGui::GetStyle().ItemSpacing.x);
    // The click is kept until the row is closed: returning here would skip the note and leave
    // zeile_beginn without its zeile_ende.
    const bool geklickt = ImGui::RadioButton(text, aktiv);
    // Gets neither a rectangle nor an ID, so it has to stay directly behind the control it belongs
    // to.
    stil::zustandsrahmen(stil::Rahmenform::Kreis);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_notiz, ImGui::GetStyle().ItemSpacing.x);
    stil::text_einzeilig(notiz, 11.5f, stil::farben().grau);
    stil::zeile_merke(z);
    stil::zeile_ende(z);
    return geklickt;
}

void texterkennung_auswahl(inhalt::Texterkennung& modus, inhalt::Texterkennung angeboten) {
    const char* text = "";
    const char* notiz = "";
    // There is no default branch: a new value of the enum needs its own case here, or its row
    // appears with empty texts. It also has to be added to the list in texterkennung_wahl.
    switch (angeboten) {
    case inhalt::Texterkennung::NurWoNoetig:
        text = tr("Nur wo nötig", "Only where needed");
        notiz = tr("vorhandene Textebene nutzen, sonst liest Claude das Dokument selbst",
                   "use the existing text layer, otherwise Claude reads the document itself");
        break;
    case inhalt::Texterkennung::Immer:
        text = tr("Immer", "Always");
        notiz = tr("Claude liest jedes PDF selbst – genauer, aber teurer",
                   "Claude reads every PDF itself – more accurate, but pricier");
        break;
    case inhalt::Texterkennung::Nie:
        text = tr("Nie", "Never");
        notiz = tr("nur die Textebene – Scans ohne Text bleiben unbenannt",
                   "text layer only – scans without text stay unnamed");
        break;
    }
    // The enum value goes into the ID, so the rows stay distinct even if two labels were the same
    // in some language.
    ImGui::PushID(static_cast<int>(angeboten));
    // Rows drawn earlier in this frame still show the old choice. With NurWoNoetig active, a click
    // on Nie leaves the first row marked for this frame; the next one shows Nie.
    if (radio_mit_notiz(text, modus == angeboten, notiz)) modus = angeboten;
    ImGui::PopID();
}

void texterkennung_wahl(inhalt::Texterkennung& modus) {
    stil::text(tr("Texterkennung (OCR)", "Text recognition (OCR)"), 13.0f, stil::farben().grau);
    // An outer scope for the numeric IDs of the rows, so they cannot clash with other numbered
    // items in the same window.
    ImGui::PushID("texterkennung");
    for (inhalt::Texterkennung m :
         {inhalt::Texterkennung::NurWoNoetig, inhalt::Texterkennung::Immer, inhalt::Texterkennung::Nie})
        texterkennung_auswahl(modus, m);
    ImGui::PopID();
}

// The two options are independent: neither checkbox changes or disables the other, and ImGui
// writes a click straight into the caller's bool.
void anfragen_sparen(bool& bekannte_uebernehmen, bool& nur_name) {
    stil::text(tr("Anfragen sparen", "Save requests"), 13.0f, stil::farben().grau);
    ImGui::Checkbox(tr("Schon erkannte Dokumente übernehmen (Vermerk in der PDF, Gedächtnis)",
                       "Reuse documents already recognised (note in the PDF, memory)"),
                    &bekannte_uebernehmen);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    graue_notiz(tr("Was Aktenlotse einmal benannt hat, trägt einen Vermerk mit dem Ergebnis in sich – das wird ohne "
                   "Anfrage übernommen, auch nach Verschieben oder Kopieren.",
                   "Anything Aktenlotse has named carries a note with the result – it is reused without a request, "
                   "even after moving or copying."));
    ImGui::Checkbox(tr("Bereits nach Schema benannte Dateien nur am Namen erkennen",
                       "Recognise files already named by the scheme from their name only"),
                    &nur_name);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    graue_notiz(tr("Heißt eine Datei schon „JJJJ-MM-TT …\", wird nur der Name geschickt, nicht der Inhalt – ein "
                   "Bruchteil der Tokens.",
                   "If a file is already called “YYYY-MM-DD …”, only the name is sent, not the content – a fraction "
                   "of the tokens."));
}

}  // namespace ui

namespace ui::umbenennen {

namespace fs = std::filesystem;
using ::einstellungen::tr;

// Replaceable at run time, so the choosers can be driven without opening a native window. Either
// function may be left empty; its button is then drawn but does nothing.
Dialoge DIALOGE{
    [] { return plattform::waehle_ordner(true); },
    [](const plattform::Dateifilter& filter) { return plattform::waehle_dateien(filter, true); },
};

void auswahl_ordner_dateien(std::vector<fs::path>& ordner, std::vector<fs::path>& dateien) {
    // The button stands first in the condition because it has to be drawn each frame; the dialog
    // function is tested and called only after a click. An empty result from the dialog adds
    // nothing.
    if (stil::knopf(stil::SYMBOL_PLUS, tr("Ordner", "Folder")) && DIALOGE.ordner)
        for (const fs::path& p : DIALOGE.ordner()) fuege_hinzu(ordner, p);
    ImGui::SameLine();
    if (stil::knopf(stil::SYMBOL_PLUS, tr("Einzelne Dateien", "Single files")) && DIALOGE.dateien) {
        const plattform::Dateifilter filter{tr("Dokumente", "Documents"), {"pdf", "docx", "jpg", "jpeg", "png"}};
        for (const fs::path& p : DIALOGE.dateien(filter)) fuege_hinzu(dateien, p);
    }
}

// Shares one bool with auswahl_alle_dokumente. Each row sets it in one direction only, so a click
// on the row already active changes nothing, and exactly one of the two values is in force.
void auswahl_frische_scans(bool& nur_frische) {
    if (radio_mit_notiz(tr("Nur frische Scans", "Fresh scans only"), nur_frische,
                        tr("Name wie 20250314_121500 – schon Benanntes bleibt unberührt",
                           "named like 20250314_121500 – files already named stay untouched")))
        nur_frische = true;
}

void auswahl_alle_dokumente(bool& nur_frische) {
    if (radio_mit_notiz(tr("Alle Dokumente", "All documents"), !nur_frische,
                        tr("auch bereits benannte neu benennen", "rename files that already have a name, too")))
        nur_frische = false;
}

}  // namespace ui::umbenennen
