#include "ui/einstellungen/schluessel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "claude/http.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/mod/kontextmenue.h"

namespace ui::einstellungen {

namespace {

using ::einstellungen::tr;

}  // namespace

bool setze_eingefuegten_schluessel(const char* ablage, Settings& settings, std::optional<main::Meldung>& meldung) {
    const std::string schluessel = gemein::trimme(ablage ? ablage : "");
    if (schluessel.empty()) {
        meldung = main::Meldung{main::Meldung::Art::Fehler,
                          tr("In der Zwischenablage liegt kein Text.", "There is no text on the clipboard.")};
        return false;
    }
    // A key with a line break inside would end up as a broken request header.
    if (!claude::pruefe_api_schluessel(schluessel)) {
        meldung = main::Meldung{main::Meldung::Art::Fehler,
                          tr("Der Text in der Zwischenablage enthält einen Zeilenumbruch oder ein Steuerzeichen "
                             "und wurde nicht als Schlüssel übernommen.",
                             "The text on the clipboard contains a line break or a control character and was "
                             "not taken as the key.")};
        return false;
    }
    settings.api_key = schluessel;
    meldung.reset();
    return true;
}

void schluesselfeld(Settings& settings, bool& sichtbar, std::optional<main::Meldung>& meldung, bool& pruefen) {
    ImGui::SetNextItemWidth(340.0f);
    const ImGuiInputTextFlags flags = sichtbar ? ImGuiInputTextFlags_None : ImGuiInputTextFlags_Password;
    ImGui::InputTextWithHint("##api_key", "sk-ant-…", &settings.api_key, flags);
    stil::zustandsrahmen();
    // The masked key never reaches the clipboard, neither by shortcut nor by the menu.
    textfeld_kontextmenue(settings.api_key, false, !sichtbar);

    ImGui::SameLine();
    if (stil::knopf(stil::SYMBOL_KOPIE, tr("Einfügen", "Paste"))) {
        if (setze_eingefuegten_schluessel(ImGui::GetClipboardText(), settings, meldung)) pruefen = true;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushStyleColor(ImGuiCol_Text, stil::farben().text);
        ImGui::TextUnformatted(tr("Schlüssel aus der Zwischenablage einsetzen (ersetzt den bisherigen)",
                                  "Put the key from the clipboard here (replaces the current one)"));
        ImGui::PopStyleColor();
        ImGui::EndTooltip();
    }
    ImGui::SameLine();
    if (stil::textknopf(stil::SYMBOL_AUGE, tr("Ein-/ausblenden", "Show/hide"))) sichtbar = !sichtbar;
    ImGui::SameLine();
    if (stil::knopf(stil::SYMBOL_AKTUALISIEREN, tr("Prüfen und Modelle laden", "Check and load models"))) pruefen = true;
}

}  // namespace ui::einstellungen
