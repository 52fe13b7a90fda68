/*
 * Draws the preview section: a badge with a count for each status that occurs, a scrolling list of
 * the pairs, and the button that asks for the transfer. Everything is read from the
 * Vorschauansicht, which abschnitt_vorschau brings up to date first. The counts cover the whole
 * preview while the list is capped, so badges and button can show more files than there are rows.
 * The button only writes into the action slot.
 */
#include "ui/uebertragen/vorschau.h"

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "dateien/dateiname.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/mod/virtuelle_liste.h"

namespace ui::uebertragen {

namespace {

using ::einstellungen::tr;
using ::uebertragen::PaarStatus;

constexpr float LISTE_HOEHE_MAX = 380.0f;

// Sets the order of the badges. A status left out here would be counted but get no badge.
constexpr PaarStatus ALLE_STATUS[] = {PaarStatus::WirdUmbenannt,  PaarStatus::MitSchlagwoertern,
                                      PaarStatus::SchonErledigt,  PaarStatus::InhaltWeichtAb,
                                      PaarStatus::OriginalNichtGefunden, PaarStatus::KopieFehlt};

// Only the file name, without the folder, since the row shows what changes about the name.
std::string name(const std::filesystem::path& pfad) { return gemein::utf8_verlustbehaftet(dateien::dateiname(pfad)); }

// A text of the row, beside the one before when it fits.
void teil(stil::Fluss& fluss, const std::string& text, float groesse, ImU32 farbe) {
    // The width is needed before drawing, because it decides whether the text still fits on the
    // current line.
    stil::fluss_platz(fluss, stil::textgroesse(text, groesse).x, ImGui::GetStyle().ItemSpacing.x);
    stil::text(text, groesse, farbe);
}

}  // namespace

// Green for pairs the run changes, grey for those already done, amber or red for those it cannot
// handle. The switch has no default, so a compiler can warn about a status without a colour; the
// return after it catches values outside the enum.
ImU32 statusfarbe(PaarStatus status) {
    const stil::Palette& p = stil::farben();
    switch (status) {
    case PaarStatus::WirdUmbenannt:
    case PaarStatus::MitSchlagwoertern: return p.gruen;
    case PaarStatus::SchonErledigt: return p.grau;
    case PaarStatus::InhaltWeichtAb:
    case PaarStatus::OriginalNichtGefunden: return p.bernstein;
    case PaarStatus::KopieFehlt: return p.rot;
    }
    return p.grau;
}

void vorschau_zaehler(const Vorschauansicht& ansicht) {
    stil::Fluss fluss;
    for (PaarStatus s : ALLE_STATUS) {
        const std::size_t n = ansicht.je_status[static_cast<std::size_t>(s)];
        // Statuses without pairs are skipped: 3 renamed and 2 already done give two badges, not
        // six.
        if (n == 0) continue;
        const std::string text = fmt::format("{} {}", n, ::uebertragen::status_text(s));
        stil::fluss_platz(fluss, stil::abzeichenbreite(text, 11.0f), ImGui::GetStyle().ItemSpacing.x);
        stil::umrandetes_abzeichen(text, statusfarbe(s));
    }
}

// Pairs to be renamed show old and new name; for the others the status text stands in place of the
// new name and gives the reason.
void vorschauzeile(const ::uebertragen::Paar& paar) {
    const stil::Palette& p = stil::farben();
    stil::Fluss fluss;
    teil(fluss, name(paar.original), 12.0f, p.grau);
    if (paar.status == PaarStatus::WirdUmbenannt || paar.status == PaarStatus::MitSchlagwoertern) {
        teil(fluss, "→ " + name(paar.ziel), 12.0f, p.text);
        if (paar.status == PaarStatus::MitSchlagwoertern) teil(fluss, tr("+ Schlagwörter", "+ keywords"), 11.0f, p.akzent);
    } else {
        teil(fluss, ::uebertragen::status_text(paar.status), 11.5f, p.bernstein);
    }
    // The hint is optional, so its presence is tested before its text is read.
    if (paar.hinweis && !paar.hinweis->empty()) teil(fluss, *paar.hinweis, 11.0f, p.grau);
}

void vorschauliste(Vorschauansicht& ansicht) {
    const float zeile_h = stil::textgroesse("A", 12.0f).y;
    const float abstand = ImGui::GetStyle().ItemSpacing.y;
    const std::size_t zeilen = ansicht.zeilen.size();
    // One extra line when pairs were cut off: 800 rows make 801 entries, and index 800 is the text
    // that points to the log.
    const std::size_t anzahl = zeilen + (ansicht.weitere ? 1 : 0);
    // vorschauansicht provides heights for the pairs only, so the extra line gets its own here. At
    // an unchanged size resize leaves the measured heights alone, which is why it can run in every
    // frame.
    ansicht.hoehen.resize(anzahl, 0.0f);
    if (anzahl == 0) return;
    // The float& has to be written out: a deduced return type would be a plain float, and the list
    // needs a reference to store the measured height.
    auto hoehe = [&](std::size_t i) -> float& { return ansicht.hoehen[i]; };
    // Row numbers are not pair numbers: zeilen translates them, as pairs already done have no row.
    virtuelle_liste_im_bereich("##vorschauliste", LISTE_HOEHE_MAX, anzahl, zeile_h, abstand, hoehe, [&](std::size_t i) {
        if (i < zeilen)
            vorschauzeile(ansicht.vorschau->paare[ansicht.zeilen[i]]);
        else
            stil::text(tr("… weitere im Protokoll", "… more in the log"), 11.5f, stil::farben().text);
    });
}

// The caller passes the count from umzubenennen, so the label also includes pairs beyond the
// listed rows. With 0 files or during a job the button is shown but disabled.
void knopf_uebertragen(std::size_t anzahl, bool beschaeftigt, std::string& aktion) {
    const bool moeglich = anzahl > 0 && !beschaeftigt;
    ImGui::BeginDisabled(!moeglich);
    const std::string text =
        fmt::format(fmt::runtime(tr("{} Dateien im alten Archiv umbenennen", "Rename {} files in the old archive")), anzahl);
    if (stil::hauptknopf(stil::SYMBOL_START, text) && moeglich) aktion = "uebertragen";
    ImGui::EndDisabled();
}

void abschnitt_vorschau(Vorschauansicht& ansicht, const std::shared_ptr<const ::uebertragen::Vorschau>& vorschau,
                        bool beschaeftigt, std::string& aktion) {
    // Has to run before the calls below, which read the counts and rows from ansicht. For the same
    // preview it returns at once and keeps the measured row heights.
    vorschauansicht(ansicht, vorschau);
    stil::ueberschrift(stil::SYMBOL_LISTE, tr("2  Vorschau", "2  Preview"),
                       tr("noch ist nichts verändert", "nothing has been changed yet"));
    stil::abstand(6.0f);
    vorschau_zaehler(ansicht);
    stil::abstand(8.0f);
    vorschauliste(ansicht);
    stil::abstand(8.0f);
    knopf_uebertragen(umzubenennen(ansicht), beschaeftigt, aktion);
}

}  // namespace ui::uebertragen
