/*
 * Lists earlier transfer runs and lets each be undone. The list of logs is cached in the screen's
 * state, and an empty optional means it has to be read; abschnitt_rueckgaengig decides in each
 * frame whether to drop the cache and refills it before drawing. A click on a row's button starts
 * the undo job at once.
 */
#include "ui/uebertragen/verlauf.h"

#include <algorithm>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "uebertragen/pfade.h"
#include "uebertragen/protokoll.h"
#include "ui/uebertragen/jobs.h"

namespace ui::uebertragen {

namespace fs = std::filesystem;
using ::einstellungen::tr;

// Reads nothing itself; the empty optional makes the next drawing of the section fetch the list.
void lies_verlauf_neu(UebertragenZustand& z) { z.verlauf.protokolle.reset(); }

std::vector<fs::path> liste_protokolle() { return ::uebertragen::protokolldateien(::uebertragen::protokollordner()); }

void knopf_rueckgaengig(bool aktiv, const fs::path& protokoll, UebertragenZustand& z) {
    ImGui::BeginDisabled(!aktiv);
    if (stil::knopf(stil::SYMBOL_AKTUALISIEREN, tr("Rückgängig machen", "Undo")) && aktiv) starte_rueckgaengig(z, protokoll);
    ImGui::EndDisabled();
}

void fruehere_uebertragung(const fs::path& protokoll, bool aktiv, UebertragenZustand& z) {
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 knopf = stil::knopfgroesse(stil::SYMBOL_AKTUALISIEREN, tr("Rückgängig machen", "Undo"), stil::art_knopf());
    const float h_text = stil::textgroesse("A", 12.5f).y;
    stil::Zeile zeile = stil::zeile_beginn(std::max(h_text, knopf.y));
    stil::zeile_platz(zeile, h_text, abstand_x);
    stil::text_einzeilig(gemein::utf8_verlustbehaftet(::uebertragen::dateistamm(protokoll)), 12.5f, stil::farben().text);
    stil::zeile_merke(zeile);
    // The buttons of all rows in one column: as far as the widest time stamp reaches.
    const float spalte = stil::textgroesse("0000-00-00_00-00-00", 12.5f).x;
    stil::zeile_platz(zeile, knopf.y, 2.0f * abstand_x);
    // Starting at x 10 with a column of 120 and a spacing of 8, the button stands at 146. A name
    // that reaches further moves its own button to the right instead of being covered by it.
    ImGui::SetCursorScreenPos(
        ImVec2(std::max(ImGui::GetCursorScreenPos().x, zeile.start.x + spalte + 2.0f * abstand_x), ImGui::GetCursorScreenPos().y));
    knopf_rueckgaengig(aktiv, protokoll, z);
    stil::zeile_merke(zeile);
    stil::zeile_ende(zeile);
}

void abschnitt_rueckgaengig(UebertragenZustand& z, bool beschaeftigt) {
    Verlaufsliste& v = z.verlauf;
    const int bild = ImGui::GetFrameCount();
    // Just opened, or a run or undo has just ended: the folder may hold other logs now.
    if (v.zuletzt_gezeigt != bild - 1 || (v.job_lief && !beschaeftigt)) v.protokolle.reset();
    // Both notes are for the next frame and must be set after the test above, which needs the
    // values of the last drawing. The initial -2 forces a read the first time, as the frame count
    // minus 1 is never below -1.
    v.zuletzt_gezeigt = bild;
    v.job_lief = beschaeftigt;
    if (!v.protokolle) v.protokolle = liste_protokolle();

    stil::ueberschrift(stil::SYMBOL_AKTUALISIEREN, tr("Rückgängig", "Undo"),
                       tr("eine frühere Übertragung vollständig zurücknehmen", "fully reverse an earlier transfer"));
    stil::abstand(6.0f);
    if (v.protokolle->empty()) {
        stil::text(tr("Noch keine Übertragung.", "No transfers yet."), 12.5f, stil::farben().grau);
        return;
    }
    // Refers into the cache, so nothing called in the loop may reset the list.
    const std::vector<fs::path>& protokolle = *v.protokolle;
    for (std::size_t i = 0; i < protokolle.size() && i < FRUEHERE_ZEILEN; ++i) {
        // The undo buttons share one label; the row number tells them apart for ImGui.
        ImGui::PushID(static_cast<int>(i));
        fruehere_uebertragung(protokolle[i], !beschaeftigt, z);
        ImGui::PopID();
    }
}

}  // namespace ui::uebertragen
