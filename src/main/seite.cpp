// The central panel: page header, the screen's body in a scroll area, and its job panel below;
// the work a body requests is carried out after it has been drawn.
#include <algorithm>

#include <imgui_internal.h>

#include "einstellungen/sprache.h"
#include "job/job.h"
#include "main/app.h"
#include "main/nahtstellen.h"
#include "stil/symbole.h"
#include "ui/mod/jobpanel.h"
#include "ui/mod/seitenkopf.h"

namespace main {

namespace {

struct Seitenkopf {
    char32_t symbol;
    const char* titel;
    const char* untertitel;
};

Seitenkopf seitenkopf(Seite seite) {
    using einstellungen::tr;
    switch (seite) {
        case Seite::Umbenennen:
            return {stil::SYMBOL_DATEI_STIFT, tr("Umbenennen", "Rename"),
                    tr("Claude liest die Post, du prüfst die Vorschläge, dann wird umbenannt.",
                       "Claude reads the mail, you check the suggestions, then the files are renamed.")};
        case Seite::Archiv:
            return {stil::SYMBOL_ORDNERBAUM, tr("Archiv neu ordnen", "Reorganise archive"),
                    tr("Jede Datei verstehen, einheitlich benennen, neu einsortieren – als Kopie neben dem Original.",
                       "Understand every file, name it consistently, sort it anew – as a copy next to the original.")};
        case Seite::Uebertragen:
            return {stil::SYMBOL_KOPIE, tr("Namen übertragen", "Transfer names"),
                    tr("Namen und Schlagwörter aus einem neu geordneten Archiv auf die Originale übertragen – ohne "
                       "Claude, ohne Kosten.",
                       "Transfer names and keywords from a reorganised archive back to the originals – without "
                       "Claude, at no cost.")};
        case Seite::Einstellungen:
            break;
    }
    // The settings live in the data folder, which on this platform is not always beside the program.
    return {stil::SYMBOL_ZAHNRAD, tr("Einstellungen", "Settings"),
            tr("Werden von selbst gespeichert – im Datenordner.", "Saved automatically – in the data folder.")};
}

// Where the right edge of a page's body lies in this frame, kept under the page's key.
ImGuiID rumpf_rechts_id(const char* jobpanel_schluessel) {
    ImGui::PushID(jobpanel_schluessel);
    const ImGuiID id = ImGui::GetID("##rechts");
    ImGui::PopID();
    return id;
}

// The body scrolls; the job panel keeps the height it took last frame free below it. Each page has a
// scroll area of its own, so it keeps its own scroll position.
template <class Rumpf>
void im_scrollbereich(const char* jobpanel_schluessel, Rumpf rumpf) {
    ImGuiStorage* ablage = ImGui::GetStateStorage();
    const ImGuiID hoehe_id = ImGui::GetID(jobpanel_schluessel);
    const ImGuiID rechts_id = rumpf_rechts_id(jobpanel_schluessel);
    const float reserviert = ablage->GetFloat(hoehe_id, 0.0f);
    ImGui::PushID(jobpanel_schluessel);
    ImGui::BeginChild("##rumpf", ImVec2(0, reserviert > 0 ? -reserviert : 0), false);
    rumpf();
    // Without its scrollbar, which takes its width from the cards while the body scrolls.
    const float rechts = ImGui::GetCurrentWindow()->WorkRect.Max.x;
    ImGui::EndChild();
    ImGui::PopID();
    ablage->SetFloat(rechts_id, rechts);
}

// The job panel below the body, as wide as the body's cards.
bool jobpanel_unten(std::optional<job::Job>& slot, const char* schluessel) {
    ImGuiWindow* fenster = ImGui::GetCurrentWindow();
    const float alt_arbeit = fenster->WorkRect.Max.x, alt_inhalt = fenster->ContentRegionRect.Max.x;
    const float rechts = ImGui::GetStateStorage()->GetFloat(rumpf_rechts_id(schluessel), alt_arbeit);
    fenster->WorkRect.Max.x = std::min(alt_arbeit, rechts);
    fenster->ContentRegionRect.Max.x = std::min(alt_inhalt, rechts);
    const float vorher = ImGui::GetCursorPosY();
    const bool wunsch = ui::jobpanel(slot, schluessel);
    const float hoehe = slot ? ImGui::GetCursorPosY() - vorher : 0.0f;
    fenster->WorkRect.Max.x = alt_arbeit;
    fenster->ContentRegionRect.Max.x = alt_inhalt;
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID(schluessel), hoehe);
    return wunsch;
}

}  // namespace

bool App::zeige_seite(bool& neu_zeichnen) {
    const Seitenkopf kopf = seitenkopf(seite);
    ui::seitenkopf(kopf.symbol, kopf.titel, kopf.untertitel);

    bool wunsch = false;
    switch (seite) {
        case Seite::Umbenennen: {
            const bool beschaeftigt = job::beschaeftigt(umbenennen.job);
            Umbenennwunsch w;
            im_scrollbereich("umb", [&] { w = zeichne_umbenennen(*this, beschaeftigt); });
            if (w.analysieren) starte_analyse(*this);
            if (w.uebernehmen) starte_uebernahme(*this);
            wunsch = jobpanel_unten(umbenennen.job, "umb");
            break;
        }
        case Seite::Archiv: {
            const bool beschaeftigt = job::beschaeftigt(archiv.job);
            std::optional<std::string> aktion;
            im_scrollbereich("arch", [&] { aktion = zeichne_archiv(*this, beschaeftigt); });
            if (aktion) fuehre_archivaktion_aus(*this, *aktion);
            wunsch = jobpanel_unten(archiv.job, "arch");
            break;
        }
        case Seite::Uebertragen: {
            const bool beschaeftigt = job::beschaeftigt(uebertragen.job);
            std::optional<std::string> aktion;
            im_scrollbereich("uebertrag",
                             [&] { aktion = zeichne_uebertragen(*this, beschaeftigt, einstellungen.schlagwoerter_schreiben); });
            if (aktion) fuehre_uebertragaktion_aus(*this, *aktion);
            wunsch = jobpanel_unten(uebertragen.job, "uebertrag");
            break;
        }
        case Seite::Einstellungen: {
            bool pruefen = false;
            im_scrollbereich("einst", [&] { pruefen = zeichne_einstellungen(*this); });
            if (pruefen) lade_modelle();
            break;
        }
    }
    neu_zeichnen = neu_zeichnen || wunsch;
    return wunsch;
}

}  // namespace main
