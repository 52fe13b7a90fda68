#include "ui/mod/jobpanel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "einstellungen/sprache.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/mod/seitenkopf.h"

namespace ui {

namespace {

// A longer log scrolls inside its child window instead of stretching the panel.
constexpr float LOG_HOEHE_MAX = 260.0f;

struct Symbolfarbe {
    char32_t zeichen;
    ImU32 farbe;
};

// Warning and info share one glyph and differ only in colour. The return after the switch covers a
// value outside the enumerators.
Symbolfarbe zeichen_fuer(job::ProtokollArt art) {
    const stil::Palette& p = stil::farben();
    switch (art) {
    case job::ProtokollArt::Ok: return {stil::SYMBOL_HAKEN, p.gruen};
    case job::ProtokollArt::Warnung: return {stil::SYMBOL_INFO, p.bernstein};
    case job::ProtokollArt::Fehler: return {stil::SYMBOL_WARNDREIECK, p.rot};
    case job::ProtokollArt::Info: return {stil::SYMBOL_INFO, p.grau};
    }
    return {stil::SYMBOL_INFO, p.grau};
}

// Only a job that did all it was asked shows the tick; one that ended with errors or was cancelled
// shows the sign of a warning line, one that could do nothing that of an error line.
Symbolfarbe zeichen_fuer(job::Ausgang ausgang) {
    switch (ausgang) {
    case job::Ausgang::Erfolg: return zeichen_fuer(job::ProtokollArt::Ok);
    case job::Ausgang::Warnung: return zeichen_fuer(job::ProtokollArt::Warnung);
    case job::Ausgang::Fehlschlag: return zeichen_fuer(job::ProtokollArt::Fehler);
    }
    return zeichen_fuer(job::ProtokollArt::Fehler);
}

// Log texts come from file names and error messages; a line break or tab in them would make one
// log line taller than the others, which the clipper's fixed row height does not allow.
std::string_view einzeilig(std::string_view text, std::string& puffer) {
    // The usual text is passed through without a copy; otherwise the result points into puffer,
    // which must outlive it. Each byte found becomes one space, so a CR LF pair leaves two.
    // Multi-byte UTF-8 characters stay whole, as their bytes all lie above 0x7F.
    if (text.find_first_of("\n\r\t\v\f") == std::string_view::npos) return text;
    puffer.assign(text);
    for (char& c : puffer)
        if (c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f') c = ' ';
    return puffer;
}

// The tallest of the three pieces protokollzeile places: glyph at 12, title at 12, detail at 11.5.
// A size changed there must change here too, or the rows drift from the clipper's positions.
float zeilenhoehe() {
    return std::max({stil::textgroesse(stil::utf8(stil::SYMBOL_INFO), 12.0f, stil::Familie::Icons).y,
                     stil::textgroesse("A", 12.0f).y, stil::textgroesse("A", 11.5f).y});
}

void fortschrittsbalken(const job::Job& job) {
    const stil::Palette& p = stil::farben();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float breite = ImGui::GetContentRegionAvail().x;
    ImDrawList* liste = ImGui::GetWindowDrawList();
    const ImVec2 ende(start.x + breite, start.y + 6.0f);
    liste->AddRectFilled(start, ende, ImGui::GetColorU32(p.spur), 3.0f);
    // A total of 0 counts as no progress and avoids dividing by zero; more done than planned is
    // capped at the full width below. 3 of 12 on a width of 400 gives 0.25 and a bar of 100.
    const double f = job.gesamt == 0 ? 0.0 : static_cast<double>(job.erledigt) / static_cast<double>(job.gesamt);
    if (f > 0.0) {
        const float w = breite * static_cast<float>(std::min(f, 1.0));
        liste->AddRectFilled(start, ImVec2(start.x + w, ende.y), ImGui::GetColorU32(p.akzent), 3.0f);
    }
    // Shapes in the draw list do not move the layout cursor; this reserves their space.
    ImGui::Dummy(ImVec2(breite, 6.0f));
}

}  // namespace

void ergebnisabschnitt(job::Ausgang ausgang, std::string_view text) {
    const Symbolfarbe s = zeichen_fuer(ausgang);
    abschnitt(s.zeichen, s.farbe, text);
}

bool knopf_abbrechen(job::Job& job) {
    if (!stil::warnknopf(einstellungen::tr("Abbrechen", "Cancel"))) return false;
    // Only a request: the panel shows the job as running until ergebnis has a value. Without a
    // flag the click still returns true.
    if (job.abbrechen) job.abbrechen->store(true);
    return true;
}

void protokollzeile(const job::Protokollzeile& zeile) {
    const stil::Palette& p = stil::farben();
    const Symbolfarbe s = zeichen_fuer(zeile.art);
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    stil::Zeile z = stil::zeile_beginn(zeilenhoehe());
    const std::string glyphe = stil::utf8(s.zeichen);
    stil::zeile_platz(z, stil::textgroesse(glyphe, 12.0f, stil::Familie::Icons).y, abstand_x);
    stil::symbol(s.zeichen, 12.0f, s.farbe);
    stil::zeile_merke(z);
    stil::zeile_platz(z, stil::textgroesse("A", 12.0f).y, abstand_x);
    std::string puffer;
    stil::text_einzeilig(einzeilig(zeile.titel, puffer), 12.0f, p.text);
    stil::zeile_merke(z);
    stil::zeile_platz(z, stil::textgroesse("A", 11.5f).y, abstand_x);
    stil::text_einzeilig(einzeilig(zeile.detail, puffer), 11.5f, p.grau);
    stil::zeile_merke(z);
    stil::zeile_ende(z);
}

void jobpanel_protokollzeilen(const std::vector<job::Protokollzeile>& zeilen) {
    // Only the visible lines are laid out, so a log of thousands of lines costs nothing.
    ImGuiListClipper clipper;
    // The step includes the item spacing: it is the distance from one row's top to the next.
    clipper.Begin(static_cast<int>(zeilen.size()), zeilenhoehe() + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
            protokollzeile(zeilen[static_cast<std::size_t>(i)]);
    clipper.End();
}

void jobpanel_protokoll(const job::Job& job, const char* schluessel) {
    const float schritt = zeilenhoehe() + ImGui::GetStyle().ItemSpacing.y;
    // No spacing follows the last row. 10 rows of 12 with spacing 4 need 10 * 16 - 4 = 156, and a
    // scrollbar of 14 makes 170; 30 rows would need 490 and stop at 260.
    const float inhalt = static_cast<float>(job.protokoll.size()) * schritt - ImGui::GetStyle().ItemSpacing.y;
    const float hoehe = std::min(inhalt + ImGui::GetStyle().ScrollbarSize, LOG_HOEHE_MAX);
    const std::string kennung = std::string(schluessel) + "log";
    if (ImGui::BeginChild(kennung.c_str(), ImVec2(0.0f, hoehe), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        // Follows the newest line while the job runs, unless the user has scrolled up.
        const bool war_unten = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
        // The scroll position has to be compared before the rows are laid out: the maximum still
        // belongs to the previous frame, so newly arrived rows do not count as scrolling up.
        jobpanel_protokollzeilen(job.protokoll);
        if (!job.ergebnis && war_unten) ImGui::SetScrollHereY(1.0f);
    }
    // ImGui wants this call even when BeginChild returned false.
    ImGui::EndChild();
}

void jobpanel_knoepfe(job::Job& job) {
    const stil::Palette& p = stil::farben();
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    const bool laeuft = !job.ergebnis;
    const Symbolfarbe s = laeuft ? Symbolfarbe{stil::SYMBOL_AKTUALISIEREN, p.akzent} : zeichen_fuer(job.ausgang);
    const char32_t zeichen = s.zeichen;
    const ImU32 farbe = s.farbe;
    const float h_symbol = stil::textgroesse(stil::utf8(zeichen), 15.0f, stil::Familie::Icons).y;
    const float h_text = stil::textgroesse("A", 13.0f).y;
    stil::Zeile z = stil::zeile_beginn(ImGui::GetFrameHeight());
    stil::zeile_platz(z, h_symbol, abstand_x);
    stil::symbol(zeichen, 15.0f, farbe);
    stil::zeile_merke(z);
    if (laeuft) {
        const std::string stand = fmt::format(fmt::runtime(einstellungen::tr("{} von {}", "{} of {}")), job.erledigt,
                                              std::max(job.gesamt, job.erledigt));
        stil::zeile_platz(z, h_text, abstand_x);
        stil::text(stand, 13.0f, p.text);
        stil::zeile_merke(z);
        const ImVec2 knopf = stil::knopfgroesse(stil::SYMBOL_STOPP, einstellungen::tr("Abbrechen", "Cancel"),
                                                stil::art_warnknopf());
        if (!job.stufe.empty()) {
            // The stage (a file name, a planning step) may be long; it gives way to the button.
            const float rechts = ImGui::GetCurrentWindow()->WorkRect.Max.x - knopf.x - 2.0f * abstand_x;
            stil::zeile_platz(z, stil::textgroesse("A", 12.5f).y, 2.0f * abstand_x);
            std::string puffer;
            stil::text_gekuerzt(einzeilig(job.stufe, puffer), 12.5f, p.grau, rechts - ImGui::GetCursorScreenPos().x);
            stil::zeile_merke(z);
        }
        stil::zeile_platz_rechts(z, knopf);
        knopf_abbrechen(job);
        stil::zeile_merke(z);
    } else if (!job.ergebnis->empty()) {
        stil::zeile_platz(z, h_text, abstand_x);
        stil::text(*job.ergebnis, 13.0f, p.text);
        stil::zeile_merke(z);
    }
    stil::zeile_ende(z);
}

void jobpanel_inhalt(job::Job& job, const char* schluessel) {
    const bool laeuft = !job.ergebnis;
    jobpanel_knoepfe(job);
    if (laeuft) {
        stil::abstand(6.0f);
        fortschrittsbalken(job);
    }
    if (job.protokoll.empty()) return;
    stil::abstand(6.0f);
    const auto fehler = static_cast<std::size_t>(std::count_if(
        job.protokoll.begin(), job.protokoll.end(),
        [](const job::Protokollzeile& z) { return z.art == job::ProtokollArt::Fehler; }));
    // ImGui takes the ID from the part starting at ###, so the section keeps its open state while
    // the counts change.
    const std::string kopf =
        fmt::format(fmt::runtime(einstellungen::tr("Protokoll ({} Einträge, {} Fehler)", "Log ({} entries, {} errors)")),
                    job.protokoll.size(), fehler) +
        "###protokoll";
    // First drawn after the job ended with errors: open; otherwise closed. Then the user's choice.
    ImGui::SetNextItemOpen(!laeuft && fehler > 0, ImGuiCond_Once);
    ImGui::PushStyleColor(ImGuiCol_Text, stil::farben().text);
    // With NoTreePushOnOpen an open section needs no TreePop.
    const bool offen =
        ImGui::TreeNodeEx(kopf.c_str(), ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_NoAutoOpenOnLog);
    ImGui::PopStyleColor();
    if (offen) jobpanel_protokoll(job, schluessel);
}

bool jobpanel(std::optional<job::Job>& slot, const char* schluessel) {
    if (!slot) return false;
    // Comes before ergebnis is read, so that the whole panel is drawn from the state after the
    // messages.
    const bool erhalten = slot->hole_nachrichten();
    const bool laeuft = !slot->ergebnis;
    ImGui::PushID(schluessel);
    stil::rahmen_beginn(stil::kartenstil());
    jobpanel_inhalt(*slot, schluessel);
    stil::rahmen_ende();
    ImGui::PopID();
    return laeuft || erhalten;
}

}  // namespace ui
