/*
 * Draws the archive screen from top to bottom out of app.archiv: the note and the folder card are
 * there in every frame, while analysis, plan and result appear once their shared cell holds a
 * value. Jobs share those cells, so each is copied once per frame and drawn from the copy. User
 * requests are not carried out here but go as a word into the action slot, except for opening the
 * finished folder, which happens at once.
 */
#include "ui/archiv/seite.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <imgui.h>

#include "archiv/bericht.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/archiv/analysieren.h"
#include "ui/archiv/archivordner.h"
#include "ui/archiv/planansicht.h"
#include "ui/mod/jobpanel.h"
#include "ui/mod/plattformdienste.h"
#include "ui/mod/seitenkopf.h"

namespace ui::archiv {

namespace {

using ::einstellungen::tr;

}  // namespace

namespace {

// Goes by the run's own list of failures and does not look at the disk: a file counts as written
// unless it is named there.
bool geschrieben(const Angelegt& angelegt, const char* datei) {
    return std::find(angelegt.nicht_geschrieben.begin(), angelegt.nicht_geschrieben.end(), datei) ==
           angelegt.nicht_geschrieben.end();
}

// Names only the report files that are there; the ones the run could not write are said as such.
std::string ergebnistext(const Angelegt& angelegt) {
    // The path need not be valid UTF-8, but the text on the screen has to be, hence the lossy
    // conversion for display.
    const std::string ordner = gemein::utf8_verlustbehaftet(angelegt.ordner.string());
    const bool bericht = geschrieben(angelegt, ::archiv::BERICHT_DATEI);
    const bool struktur = geschrieben(angelegt, ::archiv::STRUKTUR_DATEI);
    std::string text;
    // The four cases keep each sentence whole in both languages. The file names stand literally in
    // the texts while the test above uses the constants, so a renamed report file needs a change
    // in both places.
    if (bericht && struktur)
        text = fmt::format(fmt::runtime(tr("Neues Archiv angelegt: {}. Darin _Aktenlotse-Bericht.csv (alt → neu) "
                                           "und _Ordnerstruktur.txt.",
                                           "New archive created: {}. It contains _Aktenlotse-Bericht.csv (old → "
                                           "new) and _Ordnerstruktur.txt.")),
                           ordner);
    else if (bericht)
        text = fmt::format(fmt::runtime(tr("Neues Archiv angelegt: {}. Darin _Aktenlotse-Bericht.csv (alt → neu).",
                                           "New archive created: {}. It contains _Aktenlotse-Bericht.csv (old → new).")),
                           ordner);
    else if (struktur)
        text = fmt::format(fmt::runtime(tr("Neues Archiv angelegt: {}. Darin _Ordnerstruktur.txt.",
                                           "New archive created: {}. It contains _Ordnerstruktur.txt.")),
                           ordner);
    else
        text = fmt::format(fmt::runtime(tr("Neues Archiv angelegt: {}.", "New archive created: {}.")), ordner);
    // Lists every failed file, joined by commas. If only the structure file failed, the text names
    // the CSV report as present and ends with the structure file as not written.
    if (!angelegt.nicht_geschrieben.empty())
        text += fmt::format(fmt::runtime(tr(" Nicht geschrieben: {} – siehe Protokoll.", " Not written: {} – see the log.")),
                            fmt::join(angelegt.nicht_geschrieben, ", "));
    return text;
}

}  // namespace

// The button is drawn even when ORDNER_OEFFNEN is empty; a click then does nothing. It takes
// neither the busy flag nor the action slot, so it does not depend on a running job.
void ergebnis_angelegt(const Angelegt& angelegt) {
    ui::ergebnisabschnitt(angelegt.ausgang, ergebnistext(angelegt));
    // Opening is a look only; when the desktop cannot open it, nothing is lost.
    if (stil::knopf(stil::SYMBOL_EXTERN, tr("Öffnen", "Open")) && ORDNER_OEFFNEN) (void)ORDNER_OEFFNEN(angelegt.ordner);
}

// The same slot is handed down through all sections, so the drawing order decides which of two
// requests in one frame remains.
void seite(main::App& app, bool beschaeftigt, std::string& aktion) {
    ArchivZustand& z = app.archiv;
    const stil::Palette& p = stil::farben();
    ui::abschnitt(stil::SYMBOL_SCHILD, p.gruen,
                  tr("Das neue Archiv entsteht daneben aus Kopien, die per Prüfsumme mit dem Original abgeglichen "
                     "werden. Erst wenn alles kopiert ist, bekommen auf Wunsch auch die Originale ihre neuen Namen – "
                     "in ihrem bisherigen Ordner, Inhalt Byte für Byte erhalten, jederzeit rückgängig zu machen "
                     "(unter „Namen übertragen\").",
                     "The new archive is built next to the original from copies that are verified against it by "
                     "checksum. Only once everything is copied can the originals get their new names too, if you "
                     "wish – in their current folder, content intact byte for byte, undoable at any time (under "
                     "“Transfer names”)."));
    stil::abstand(12.0f);
    stil::karte_beginn();
    abschnitt_archivordner(app, beschaeftigt, aktion);
    stil::karte_ende();

    // Taken after section 1, whose folder chooser may have given the screen fresh cells.
    if (const auto bestand = kopie(z.bestand)) {
        stil::abstand(12.0f);
        stil::karte_beginn();
        // The copy is held until the block ends, so the section works on one state even if a job
        // puts another into the cell meanwhile.
        abschnitt_analysieren(app.einstellungen, app.modelle, z, *bestand, beschaeftigt, aktion);
        stil::karte_ende();
    }
    if (const std::shared_ptr<const ::archiv::Plan> plan = kopie(z.plan)) {
        stil::abstand(12.0f);
        stil::karte_beginn();
        // The view recognises a new plan by its pointer. Copying the shared pointer keeps that
        // identity; a fresh copy of the plan itself in each frame would have it grouped again
        // every time.
        abschnitt_plan(z.planansicht, plan);
        stil::karte_ende();
        stil::abstand(8.0f);
        // Writes straight into the screen's options, not into the plan, which stays unchanged by
        // the tick.
        ImGui::Checkbox(tr("Danach auch die Originale im alten Archiv umbenennen (mit Schlagwörtern)",
                           "Afterwards also rename the originals in the old archive (with keywords)"),
                        &z.optionen.originale_umbenennen);
        stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
        stil::grauer_hinweis(tr("Jede Datei bleibt in ihrem alten Ordner; nur Name und angehängte Schlagwörter ändern "
                                "sich. Ohne Häkchen bleibt das alte Archiv vollständig unberührt.",
                                "Each file stays in its old folder; only the name and appended keywords change. "
                                "Unticked, the old archive stays completely untouched."));
        stil::abstand(6.0f);
        // Inside the plan's block, so creating, planning again and saving as CSV are offered here
        // only while there is a plan.
        zeile_plan_knoepfe(beschaeftigt, aktion);
    }
    // Independent of the plan cell: the result of the last creation is shown even when there is no
    // plan.
    if (const auto angelegt = kopie(z.angelegt)) {
        stil::abstand(12.0f);
        ergebnis_angelegt(*angelegt);
    }
}

}  // namespace ui::archiv
