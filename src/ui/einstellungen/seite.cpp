#include "ui/einstellungen/seite.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "einstellungen/datenordner.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/schriften.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/einstellungen/modell_aufwand.h"
#include "ui/einstellungen/paarliste.h"
#include "ui/einstellungen/schluessel.h"
#include "ui/mod/kontextmenue.h"
#include "ui/mod/plattformdienste.h"
#include "ui/mod/seitenkopf.h"

namespace ui::einstellungen {

namespace {

using ::einstellungen::tr;

void graue_notiz(const char* text) { stil::text(text, 11.5f, stil::farben().grau); }

// A grey label and the control after it on one line, both centred on it.
template <class Steuerelement>
void beschriftet(const char* label, Steuerelement steuerelement) {
    const float h_label = stil::textgroesse("A", 13.0f).y;
    const float h_feld = ImGui::GetFrameHeight();
    stil::Zeile z = stil::zeile_beginn(ImMax(h_label, h_feld));
    stil::zeile_platz(z, h_label, ImGui::GetStyle().ItemSpacing.x);
    stil::text_einzeilig(label, 13.0f, stil::farben().grau);
    stil::zeile_merke(z);
    stil::zeile_platz(z, h_feld, ImGui::GetStyle().ItemSpacing.x);
    steuerelement();
    stil::zeile_merke(z);
    stil::zeile_ende(z);
}

template <class Inhalt>
void karte(Inhalt inhalt) {
    stil::karte_beginn();
    inhalt();
    stil::karte_ende();
}

}  // namespace

void abschnitt_api(const Teile& t, bool& pruefen) {
    const stil::Palette& p = stil::farben();
    stil::ueberschrift(stil::SYMBOL_SCHLUESSEL, tr("Anthropic-API", "Anthropic API"), "");
    stil::abstand(6.0f);
    schluesselfeld(t.settings, t.schluessel_sichtbar, t.modell_meldung, pruefen);
    if (t.laedt) {
        stil::text(tr("lädt …", "loading …"), 12.0f, p.grau);
    } else if (t.modell_meldung) {
        if (t.modell_meldung->art == main::Meldung::Art::Erfolg)
            ui::abschnitt(stil::SYMBOL_HAKEN, p.gruen, t.modell_meldung->text);
        else
            ui::abschnitt(stil::SYMBOL_WARNDREIECK, p.rot, t.modell_meldung->text);
    }
    stil::abstand(6.0f);
    ui::modell_aufwand(t.settings, t.modelle);
}

void abschnitt_personen(const Teile& t) {
    ImGui::PushID("personen");
    stil::ueberschrift(stil::SYMBOL_PERSONEN, tr("Personen", "People"),
                       tr("Kürzel am Ende des Dateinamens", "initials at the end of the file name"));
    stil::abstand(6.0f);
    ui::paarliste(t.settings.personen, t.neue_person, "MM", "Max Mustermann", 60.0f);
    ImGui::PopID();
}

void abschnitt_abkuerzungen(const Teile& t) {
    ImGui::PushID("abkuerzungen");
    stil::ueberschrift(stil::SYMBOL_ETIKETT, tr("Feste Abkürzungen", "Fixed abbreviations"),
                       tr("für Absender – werden immer genau so verwendet",
                          "for senders – always used exactly like this"));
    stil::abstand(6.0f);
    ui::paarliste(t.settings.abkuerzungen, t.neue_abkuerzung, "AOK", "Allgemeine Ortskrankenkasse", 100.0f);
    ImGui::PopID();
}

void abschnitt_regeln(Settings& settings) {
    stil::ueberschrift(stil::SYMBOL_DATEI_STIFT, tr("Eigene Benennungsregeln", "Custom naming rules"),
                       tr("frei formuliert, gehen wörtlich an Claude", "in your own words, sent to Claude verbatim"));
    stil::abstand(6.0f);
    const float hoehe = ImGui::GetTextLineHeight() * 4.0f + ImGui::GetStyle().FramePadding.y * 2.0f;
    ImGui::InputTextMultiline("##eigene_regeln", &settings.eigene_regeln, ImVec2(-FLT_MIN, hoehe));
    stil::zustandsrahmen();
    // The toolkit's multi-line field has no hint of its own: draw it while the field is empty, as
    // its single-line fields do (also while the cursor is in it), kept inside the field.
    if (settings.eigene_regeln.empty()) {
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        const ImVec2 pos(min.x + ImGui::GetStyle().FramePadding.x, min.y + ImGui::GetStyle().FramePadding.y);
        const char* hinweis = tr("z. B. „Bei Rechnungen immer den gekauften Gegenstand nennen.\"",
                                 "e.g. “For invoices, always name the item purchased.”");
        ImDrawList* liste = ImGui::GetWindowDrawList();
        liste->PushClipRect(min, max, true);
        liste->AddText(pos, ImGui::GetColorU32(ImGuiCol_TextDisabled), hinweis);
        liste->PopClipRect();
    }
    textfeld_kontextmenue(settings.eigene_regeln, true);
}

void scanner_ordner(Settings& settings) {
    beschriftet(tr("Scanner-Ordner", "Scanner folder"), [&] {
        ImGui::SetNextItemWidth(360.0f);
        ImGui::InputText("##scanner_ordner", &settings.scanner_ordner);
        stil::zustandsrahmen();
        textfeld_kontextmenue(settings.scanner_ordner);
    });
}

void gleichzeitige_anfragen(Settings& settings) {
    beschriftet(tr("Gleichzeitige Anfragen", "Parallel requests"), [&] {
        const std::uint64_t min = 1, max = 8;
        ImGui::SetNextItemWidth(200.0f);
        // The value stands beside the track, where the handle never covers it. A value typed
        // after Ctrl+click is held to the track's range as well.
        ImGui::SliderScalar("##parallel", ImGuiDataType_U64, &settings.parallel, &min, &max, "",
                            ImGuiSliderFlags_AlwaysClamp);
        stil::zustandsrahmen();
        ImGui::SameLine();
        const std::string wert = std::to_string(settings.parallel);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(wert.c_str());
    });
}

void zeile_datenordner() {
    const stil::Palette& p = stil::farben();
    const std::string anzeige = gemein::utf8_verlustbehaftet(::einstellungen::datenordner().string());
    const std::string text = fmt::format(fmt::runtime(tr("Daten: {}", "Data: {}")), anzeige);
    const float h_text = stil::textgroesse("A", 12.0f).y;
    const ImVec2 knopf = stil::knopfgroesse(stil::SYMBOL_EXTERN, "", stil::art_textknopf());
    stil::Zeile z = stil::zeile_beginn(ImMax(h_text, knopf.y));
    stil::zeile_platz(z, h_text, ImGui::GetStyle().ItemSpacing.x);
    stil::text_einzeilig(text, 12.0f, p.grau);
    stil::zeile_merke(z);
    stil::zeile_platz(z, knopf.y, ImGui::GetStyle().ItemSpacing.x);
    if (stil::textknopf(stil::SYMBOL_EXTERN, tr("Öffnen", "Open"))) {
        // Asked again: the folder may have changed since the row was drawn. A failure to open
        // leaves nothing to tell the user beyond the path shown.
        if (ui::ORDNER_OEFFNEN) (void)ui::ORDNER_OEFFNEN(::einstellungen::datenordner());
    }
    stil::zeile_merke(z);
    stil::zeile_ende(z);
}

void abschnitt_allgemein(Settings& settings) {
    stil::ueberschrift(stil::SYMBOL_FILTER, tr("Allgemein", "General"), "");
    stil::abstand(6.0f);
    scanner_ordner(settings);
    ImGui::Checkbox(tr("Schlagwörter und Vermerk in PDFs schreiben (für Suche und Wiedererkennen)",
                       "Write keywords and a note into PDFs (for search and recognition)"),
                    &settings.schlagwoerter_schreiben);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    graue_notiz(tr("Neben den Schlagwörtern wird ein Vermerk mit dem Analyseergebnis hinterlegt, damit die Datei "
                   "später nie wieder eine Anfrage kostet. Beides wird an das PDF angehängt, der ursprüngliche "
                   "Inhalt bleibt Byte für Byte erhalten und wird vor dem Ersetzen geprüft. Die Schlagwörter stehen "
                   "in den Dokumenteigenschaften, wie sie der Dateimanager und PDF-Betrachter zeigen.",
                   "Along with the keywords, a note with the analysis result is stored so the file never costs "
                   "another request. Both are appended to the PDF; the original content stays intact byte for "
                   "byte and is verified before replacing. The keywords show in the document properties of the "
                   "file manager and of PDF viewers."));
    gleichzeitige_anfragen(settings);
    stil::abstand(6.0f);
    zeile_datenordner();
}

bool seite(const Teile& t) {
    bool pruefen = false;
    karte([&] { abschnitt_api(t, pruefen); });
    stil::abstand(12.0f);
    karte([&] { abschnitt_personen(t); });
    stil::abstand(12.0f);
    karte([&] { abschnitt_abkuerzungen(t); });
    stil::abstand(12.0f);
    karte([&] { abschnitt_regeln(t.settings); });
    stil::abstand(12.0f);
    karte([&] { abschnitt_allgemein(t.settings); });
    stil::abstand(8.0f);
    return pruefen;
}

}  // namespace ui::einstellungen
