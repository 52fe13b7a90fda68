/*
 * Draws the transfer screen and applies the folders chosen or dropped on it. A folder is brought
 * to canonical form, tested for a valid path and stored as the new or old archive, after which the
 * preview cell is replaced, as it belonged to the former pair. Choosers change the state at once
 * while drawing, whereas the check and the transfer leave only a word in the action slot for the
 * caller. The sections are drawn from top to bottom, so later ones already see what earlier ones
 * changed in the same frame.
 */
#include "ui/uebertragen/seite.h"

#include <mutex>
#include <system_error>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "job/job.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/mod/aktionszeile.h"
#include "ui/mod/archivpfad.h"
#include "ui/mod/jobpanel.h"
#include "ui/mod/plattformdienste.h"
#include "ui/mod/seitenkopf.h"
#include "ui/uebertragen/verlauf.h"
#include "ui/uebertragen/vorschau.h"
#include "uebertragen/altes_archiv.h"

namespace ui::uebertragen {

namespace fs = std::filesystem;
using ::einstellungen::tr;

namespace {

// Resolves symbolic links and relative parts, so one folder reached by two ways gives one path. A
// path that cannot be resolved, for instance because it does not exist, comes back as given
// instead of throwing.
fs::path kanonisch(const fs::path& pfad) {
    std::error_code fehler;
    fs::path k = fs::canonical(pfad, fehler);
    return fehler ? pfad : k;
}

// False also when the folder cannot be queried; the error code overload keeps a missing drive or
// denied access from throwing in the middle of a frame.
bool ist_ordner(const fs::path& pfad) {
    std::error_code fehler;
    return fs::is_directory(pfad, fehler);
}

// The mark by which a dropped folder is told to be a new archive; an unreadable folder counts as
// having no report.
bool hat_bericht(const fs::path& ordner) {
    std::error_code fehler;
    return fs::is_regular_file(ordner / "_Aktenlotse-Bericht.csv", fehler);
}

// The old archive the new one names, when that is a folder.
void nimm_altes_aus_neuem(UebertragenZustand& z, const fs::path& neu) {
    // An old archive already set is kept, whether it was picked by hand or came from an earlier
    // new archive.
    if (z.alt) return;
    const auto alt = ::uebertragen::altes_archiv(neu);
    if (alt && ist_ordner(*alt)) z.alt = kanonisch(*alt);
}

// Fresh cells: a job of the folders before still holds the old ones, and what it stores there is
// never shown for these.
void neue_vorschau(UebertragenZustand& z) { z.vorschau = neuer_platz<std::shared_ptr<::uebertragen::Vorschau>>(); }
// Swaps the pointer instead of emptying the shared cell; emptying it would let a job still running
// write into the cell the screen reads.
void neues_ergebnis(UebertragenZustand& z) { z.ergebnis = neuer_platz<std::optional<Ergebnistext>>(); }

}  // namespace

// Follows the same steps as waehle_altes_archiv, but may fill in the old archive as well.
void waehle_neues_archiv(UebertragenZustand& z, const fs::path& ordner) {
    const fs::path neu = kanonisch(ordner);
    // Assigns and tests in one: a valid path clears an earlier reason, an invalid one stores its
    // reason and leaves archives, preview and summary as they were.
    if ((z.abgewiesen = ui::ungueltiger_archivpfad(neu))) return;
    nimm_altes_aus_neuem(z, neu);
    z.neu = neu;
    neue_vorschau(z);
    neues_ergebnis(z);
}

void waehle_altes_archiv(UebertragenZustand& z, const fs::path& ordner) {
    const fs::path alt = kanonisch(ordner);
    if ((z.abgewiesen = ui::ungueltiger_archivpfad(alt))) return;
    z.alt = alt;
    neue_vorschau(z);
    neues_ergebnis(z);
}

// Unlike the choosers, this has the app at hand and writes a refusal straight into the status
// line, not into abgewiesen.
void lege_ordner_ab(main::App& app, const fs::path& ordner) {
    UebertragenZustand& z = app.uebertragen;
    // The running check, transfer or undo works on the archives shown.
    if (job::beschaeftigt(z.job)) {
        app.status = tr("Ordner nicht übernommen: Es läuft noch ein Vorgang – bitte warten oder abbrechen.",
                        "Folder not taken: a job is still running – please wait or cancel it.");
        app.status_fehler = true;
        return;
    }
    const fs::path pfad = kanonisch(ordner);
    if (auto abgewiesen = ui::ungueltiger_archivpfad(pfad)) {
        app.status = std::move(*abgewiesen);
        app.status_fehler = true;
        return;
    }
    // The order of drops matters little: a new archive dropped first may bring its old one, which
    // a later drop without a report replaces; an old archive dropped first is kept when the new
    // one follows.
    if (hat_bericht(pfad)) {
        nimm_altes_aus_neuem(z, pfad);
        z.neu = pfad;
    } else {
        z.alt = pfad;
    }
    neue_vorschau(z);
}

// Measures button and text before drawing, because the width left for the path and the row's
// height depend on both. The folder is returned, not stored, so the caller decides which archive
// it becomes.
std::optional<fs::path> archivzeile(const std::optional<fs::path>& ordner, const char* kennung) {
    const stil::Palette& p = stil::farben();
    // Both rows carry the same button label; without an ID of their own they would clash in ImGui.
    ImGui::PushID(kennung);
    const ImVec2 knopf = stil::knopfgroesse(stil::SYMBOL_ORDNER_OFFEN, tr("Wählen", "Choose"), stil::art_knopf());
    // The lossy text is for display only; the stored path keeps its exact form.
    const std::string text = ordner ? gemein::utf8_verlustbehaftet(ordner->string())
                                    : std::string(tr("noch nicht gewählt", "not selected yet"));
    const float groesse = ordner ? 13.0f : 12.5f;
    // A long path wraps before the button instead of pushing it out of sight.
    const float abstand_x = ImGui::GetStyle().ItemSpacing.x;
    // With 500 available, a button of 90 and a spacing of 8, the text gets 500 - 90 - 16 = 394. In
    // a very narrow column the result could turn negative, so it never falls below 40.
    const float breite = std::max(40.0f, ImGui::GetContentRegionAvail().x - knopf.x - 2.0f * abstand_x);
    // Uses the same size and width as the drawing below, or the reserved height would not fit the
    // wrapped lines.
    const float h_text = stil::textgroesse(text, groesse, stil::Familie::Proportional, breite).y;
    stil::Zeile z = stil::zeile_beginn(std::max(h_text, knopf.y));
    stil::zeile_platz(z, h_text, abstand_x);
    // ImGui takes the wrap position as a window-local x, hence the cursor position plus the width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + breite);
    stil::text_einzeilig(text, groesse, ordner ? p.text : p.grau);
    ImGui::PopTextWrapPos();
    stil::zeile_merke(z);
    stil::zeile_platz(z, knopf.y, ImGui::GetStyle().ItemSpacing.x * 2.0f);
    std::optional<fs::path> gewaehlt;
    // An empty std::function would throw when called, so without a dialog set the click does
    // nothing. A cancelled dialog gives no folder either.
    if (stil::knopf(stil::SYMBOL_ORDNER_OFFEN, tr("Wählen", "Choose")) && ORDNERWAHL) gewaehlt = ORDNERWAHL(std::nullopt);
    stil::zeile_merke(z);
    stil::zeile_ende(z);
    ImGui::PopID();
    return gewaehlt;
}

// Needs both archives. The condition is tested again on the click, so the action does not depend
// on how the button behaves while disabled.
void knopf_pruefen(const UebertragenZustand& z, std::string& aktion) {
    const bool moeglich = z.alt && z.neu;
    ImGui::BeginDisabled(!moeglich);
    if (stil::hauptknopf(stil::SYMBOL_AUGE, tr("Prüfen und Vorschau zeigen", "Check and show preview")) && moeglich)
        aktion = "pruefen";
    ImGui::EndDisabled();
}

void archivwahl(UebertragenZustand& z, bool schlagwoerter_vorgabe, std::string& aktion) {
    const stil::Palette& p = stil::farben();
    stil::text(tr("Neues Archiv (von Aktenlotse angelegt, mit _Aktenlotse-Bericht.csv)",
                  "New archive (created by Aktenlotse, with _Aktenlotse-Bericht.csv)"),
               13.0f, p.grau);
    // Applied before the second row is drawn, so an old archive found through the new one shows
    // there in this same frame.
    if (const auto gewaehlt = archivzeile(z.neu, "neu")) waehle_neues_archiv(z, *gewaehlt);
    stil::abstand(4.0f);
    stil::text(tr("Altes Archiv (die Originale, die die Namen bekommen)",
                  "Old archive (the originals that get the names)"),
               13.0f, p.grau);
    if (const auto gewaehlt = archivzeile(z.alt, "alt")) waehle_altes_archiv(z, *gewaehlt);
    stil::abstand(4.0f);
    // ImGui's checkbox needs a plain bool to write to, so the optional is unpacked first; without
    // a value the given default applies.
    bool schlagwoerter = z.schlagwoerter.value_or(schlagwoerter_vorgabe);
    ImGui::Checkbox(tr("Schlagwörter und Vermerk mit übertragen (nur PDFs)", "Also transfer keywords and note (PDFs only)"),
                    &schlagwoerter);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    z.schlagwoerter = schlagwoerter;
    stil::grauer_hinweis(tr("Die Kopie im neuen Archiv besteht aus den Original-Bytes plus einem angehängten Nachtrag. "
                            "Genau dieser Nachtrag wird übernommen; der ursprüngliche Inhalt bleibt Byte für Byte "
                            "erhalten.",
                            "The copy in the new archive consists of the original bytes plus an appended update. "
                            "Exactly that update is transferred; the original content stays intact byte for byte."));
    stil::abstand(8.0f);
    knopf_pruefen(z, aktion);
}

void abschnitt_archive(UebertragenZustand& z, bool beschaeftigt, bool schlagwoerter_vorgabe, std::string& aktion) {
    stil::ueberschrift(stil::SYMBOL_ORDNER_OFFEN, tr("1  Die beiden Archive", "1  The two archives"), "");
    stil::abstand(6.0f);
    // The choosers and the check button write into the slot that aktionszeile hands to the
    // callback, not into aktion directly.
    ui::aktionszeile(beschaeftigt, aktion,
                     [&](std::string& gewuenscht) { archivwahl(z, schlagwoerter_vorgabe, gewuenscht); });
}

void seite(UebertragenZustand& z, bool beschaeftigt, bool schlagwoerter_vorgabe, std::string& aktion) {
    const stil::Palette& p = stil::farben();
    ui::abschnitt(stil::SYMBOL_SCHILD, p.gruen,
                  tr("Jede Datei bleibt in ihrem Ordner im alten Archiv, nur der Name ändert sich. Vorher wird Byte "
                     "für Byte geprüft, dass Original und Kopie wirklich dieselbe Datei sind; passt etwas nicht, "
                     "bleibt die Datei unangetastet. Alles wird protokolliert und lässt sich vollständig rückgängig "
                     "machen.",
                     "Each file stays in its folder in the old archive; only the name changes. Beforehand, a "
                     "byte-by-byte check confirms that original and copy really are the same file; if anything "
                     "doesn't match, the file is left alone. Everything is logged and can be fully undone."));
    stil::abstand(12.0f);
    stil::karte_beginn();
    abschnitt_archive(z, beschaeftigt, schlagwoerter_vorgabe, aktion);
    stil::karte_ende();
    // Taken after section 1, whose choosers may have given the screen fresh cells.
    if (const std::shared_ptr<const ::uebertragen::Vorschau> vorschau = kopie(z.vorschau)) {
        stil::abstand(12.0f);
        stil::karte_beginn();
        // The local pointer keeps the preview alive for the whole section, even when a finishing
        // transfer clears the slot meanwhile.
        abschnitt_vorschau(z.vorschauansicht, vorschau, beschaeftigt, aktion);
        stil::karte_ende();
    }
    // Copied separately from the preview, so a transfer ending between the two copies can show
    // both the old preview and the new summary for one frame.
    if (const auto ergebnis = kopie(z.ergebnis)) {
        stil::abstand(12.0f);
        ui::ergebnisabschnitt(ergebnis->ausgang, ergebnis->text);
    }
    stil::abstand(12.0f);
    stil::karte_beginn();
    // Drawn whether or not there is a preview or a summary. It gets no action slot, because its
    // buttons start the undo themselves.
    abschnitt_rueckgaengig(z, beschaeftigt);
    stil::karte_ende();
    stil::abstand(8.0f);
}

}  // namespace ui::uebertragen
