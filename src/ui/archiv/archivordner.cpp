/*
 * Draws the folder section and applies what the user picks there. A new folder takes effect at
 * once through setze_archivordner, which starts the scan itself; changed exclusions and the scan
 * button only write "erfassen" into the action for the caller. The archive folder is stored in
 * canonical form, and ausschluss_fuer depends on that when it turns a chosen folder into a
 * relative entry. Refusals go to the app's status line and leave the section's state as it was.
 */
#include "ui/archiv/archivordner.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>
#include <imgui.h>

#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "job/job.h"
#include "stil/knoepfe.h"
#include "stil/layout.h"
#include "stil/symbole.h"
#include "stil/texte.h"
#include "stil/thema.h"
#include "ui/archiv/bestand_job.h"
#include "ui/mod/aktionszeile.h"
#include "ui/mod/archivpfad.h"
#include "ui/mod/pfadliste.h"
#include "ui/mod/plattformdienste.h"
#include "uebertragen/pfade.h"

namespace ui::archiv {

namespace fs = std::filesystem;
using ::einstellungen::tr;

// Divides by 1024 until the value is below 1024 or the unit is GB. 1,536 bytes give "1.5 KB"; 5 ×
// 1024^4 bytes give "5120.0 GB".
std::string groessentext(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    static const char* const EINHEITEN[] = {"KB", "MB", "GB"};
    double wert = static_cast<double>(bytes) / 1024.0;
    std::size_t einheit = 0;
    // The bound of 2 is the last index of EINHEITEN; a further unit needs both changed together.
    while (wert >= 1024.0 && einheit < 2) {
        wert /= 1024.0;
        ++einheit;
    }
    return fmt::format("{:.1f} {}", wert, EINHEITEN[einheit]);
}

// Example: 1,200 files of 1,572,864 bytes together, 300 of them known, read "1200 files · 1.5 MB ·
// 300 already analysed". The further parts appear only when their count is above zero.
std::string bestandszeile(const ::archiv::Bestand& bestand) {
    std::string zeile = fmt::format(fmt::runtime(tr("{} Dateien · {} · davon {} schon analysiert",
                                                    "{} files · {} · {} already analysed")),
                                    bestand.dateien.size(), groessentext(bestand.bytes), bestand.bekannt);
    if (!bestand.ausgeschlossen.empty())
        zeile += fmt::format(fmt::runtime(tr(" · {} ausgeschlossen", " · {} excluded")), bestand.ausgeschlossen.size());
    // Their files are missing; the scan's log names each folder with its reason.
    const auto nicht_lesbar = std::count_if(bestand.nicht_erfasst.begin(), bestand.nicht_erfasst.end(), [](const auto& a) {
        // Other reasons in nicht_erfasst are left out of this count, so the number can be smaller
        // than that list.
        return a.grund == dateien::Auslassung::OrdnerNichtLesbar;
    });
    if (nicht_lesbar > 0)
        zeile += fmt::format(fmt::runtime(tr(" · {} Ordner nicht lesbar", " · {} folders unreadable")), nicht_lesbar);
    return zeile;
}

namespace {

void verweigere(main::App& app, std::string text) {
    app.status = std::move(text);
    app.status_fehler = true;
}

// For display only: the conversion can lose bytes that are not valid UTF-8, so the result must not
// be used to open the folder.
std::string anzeige(const fs::path& pfad) { return gemein::utf8_verlustbehaftet(pfad.string()); }

}  // namespace

// All checks come before the first change, so a refusal keeps the former folder with its
// inventory, plan and exclusions.
bool setze_archivordner(main::App& app, const fs::path& ordner) {
    ArchivZustand& z = app.archiv;
    // The running job writes into the cells of the folder it was started for.
    if (job::beschaeftigt(z.job)) {
        verweigere(app, tr("Ordner nicht übernommen: Es läuft noch ein Vorgang – bitte warten oder abbrechen.",
                           "Folder not taken: a job is still running – please wait or cancel it."));
        return false;
    }
    std::error_code fehler;
    // Has to come before fs::canonical, which resolves links and would hide that one was given.
    // Only the last part of the path is tested; a link further up is resolved below. A path that
    // does not exist is no link either and is refused by the next check.
    if (fs::is_symlink(fs::symlink_status(ordner, fehler))) {
        verweigere(app, fmt::format(fmt::runtime(tr("Ordner nicht übernommen: {} ist ein Verweis – bitte den Ordner "
                                                    "selbst wählen.",
                                                    "Folder not taken: {} is a link – please choose the folder itself.")),
                                    anzeige(ordner)));
        return false;
    }
    const fs::path kanonisch = fs::canonical(ordner, fehler);
    if (fehler || !fs::is_directory(kanonisch, fehler)) {
        verweigere(app, fmt::format(fmt::runtime(tr("Ordner nicht übernommen: {} ist kein Ordner.",
                                                    "Folder not taken: {} is not a folder.")),
                                    anzeige(ordner)));
        return false;
    }
    if (auto abgewiesen = ui::ungueltiger_archivpfad(kanonisch)) {
        verweigere(app, std::move(*abgewiesen));
        return false;
    }
    // Exclusions name subfolders of one archive; kept for another they would leave out its files.
    if (z.ordner != kanonisch) z.optionen.ausgeschlossen.clear();
    // Set only after the comparison above, which needs the former folder. Without a former folder
    // the two differ as well, and the list is cleared.
    z.ordner = kanonisch;
    // Fresh cells: a job of the folder before still holds the old ones, and whatever it stores
    // there is never shown for this folder.
    z.bestand = neuer_platz<std::shared_ptr<::archiv::Bestand>>();
    z.plan = neuer_platz<std::shared_ptr<::archiv::Plan>>();
    z.angelegt = neuer_platz<std::optional<Angelegt>>();
    // Comes last because it reads the folder, the exclusions and the new inventory cell; started
    // earlier, the scan would store its result in the cell of the folder before.
    starte_bestandserfassung(z);
    return true;
}

// Tries the resolved path first, then the place of the link itself. The archive folder must be
// canonical, as it is compared with resolved paths. With /a/archiv, the choice
// /a/archiv/2019/../2020 gives "2020".
std::optional<std::string> ausschluss_fuer(const fs::path& archivordner, const fs::path& gewaehlt) {
    const auto innerhalb = [&](const fs::path& pfad) -> std::optional<std::string> {
        if (!::uebertragen::liegt_in(pfad, archivordner)) return std::nullopt;
        // Paths are "/" separated here; a backslash is a character of a folder name on this system.
        std::string rel = gemein::utf8_verlustbehaftet(::uebertragen::relativer_pfad(archivordner, pfad));
        // An empty relative path is the archive folder itself, not a subfolder.
        if (rel.empty()) return std::nullopt;
        return rel;
    };
    std::error_code fehler;
    fs::path pfad = fs::weakly_canonical(gewaehlt, fehler);
    // A path that cannot be resolved is tested as it was chosen instead of being refused at once.
    if (fehler) pfad = gewaehlt;
    // A link to another folder of the same archive ends here under its target's name:
    // /a/archiv/link pointing to /a/archiv/2020 gives "2020", not "link".
    if (auto rel = innerhalb(pfad)) return rel;
    // A link in the archive that leads out of it is a subfolder by its own place; the scan does not
    // follow it.
    const auto name = dateien::letzte_komponente(gewaehlt.native());
    if (!name || !fs::is_symlink(fs::symlink_status(gewaehlt, fehler))) return std::nullopt;
    // Only the parent is resolved, and the link's own name is added again afterwards. For
    // /a/archiv/extern pointing to /b/x the first attempt yields /b/x, which lies outside; this
    // one yields "extern".
    const fs::path eltern = fs::weakly_canonical(gewaehlt.parent_path(), fehler);
    if (fehler) return std::nullopt;
    return innerhalb(eltern / *name);
}

void ordnerzeile(const std::optional<fs::path>& ordner) {
    const stil::Palette& p = stil::farben();
    if (!ordner)
        stil::text(tr("Noch kein Ordner gewählt.", "No folder selected yet."), 12.5f, p.grau);
    else
        stil::text(anzeige(*ordner), 13.0f, p.text);
}

void knoepfe_ordner(main::App& app, std::string& aktion) {
    // The button comes first in the condition so that it is drawn even when no folder dialog is
    // available; a click then does nothing.
    if (stil::knopf(stil::SYMBOL_ORDNER_OFFEN, tr("Ordner wählen", "Choose folder")) && ORDNERWAHL) {
        if (const auto gewaehlt = ORDNERWAHL(std::nullopt)) setze_archivordner(app, *gewaehlt);
    }
    if (!app.archiv.ordner) return;
    ImGui::SameLine();
    if (stil::knopf(stil::SYMBOL_AKTUALISIEREN, tr("Bestand erfassen", "Scan contents"))) aktion = "erfassen";
}

void zeile_ordner(main::App& app, bool beschaeftigt, std::string& aktion) {
    ui::aktionszeile(beschaeftigt, aktion, [&](std::string& gewuenscht) { knoepfe_ordner(app, gewuenscht); });
}

// Draws the rows and removes at most one entry a call. The removal waits until the loop is over,
// because erasing inside it would shift the entries still to be drawn.
bool ausgeschlossene_liste(std::vector<std::string>& ausgeschlossen, bool beschaeftigt) {
    std::optional<std::size_t> entfernen;
    for (std::size_t i = 0; i < ausgeschlossen.size(); ++i) {
        // The index keeps the otherwise identical remove buttons of the rows apart for ImGui.
        ImGui::PushID(static_cast<int>(i));
        if (ui::pfadliste_zeile(stil::SYMBOL_ORDNER_OFFEN, ausgeschlossen[i],
                                tr("Nicht mehr ausschließen", "Stop excluding"), !beschaeftigt))
            entfernen = i;
        ImGui::PopID();
    }
    if (!entfernen) return false;
    ausgeschlossen.erase(ausgeschlossen.begin() + static_cast<std::ptrdiff_t>(*entfernen));
    return true;
}

// Returns true only for a new entry, since the caller takes that as the reason for a new scan.
// Ticking the checkbox changes the option but does not count as a change here.
bool knopf_ausschliessen(main::App& app) {
    ArchivZustand& z = app.archiv;
    bool geaendert = false;
    if (stil::knopf(stil::SYMBOL_ORDNER_OFFEN, tr("Ordner ausschließen", "Exclude folder")) && ORDNERWAHL && z.ordner) {
        if (const auto gewaehlt = ORDNERWAHL(z.ordner)) {
            if (const auto eintrag = ausschluss_fuer(*z.ordner, *gewaehlt)) {
                auto& liste = z.optionen.ausgeschlossen;
                // A folder already in the list is passed over without a message and without a new
                // scan.
                if (std::find(liste.begin(), liste.end(), *eintrag) == liste.end()) {
                    liste.push_back(*eintrag);
                    geaendert = true;
                }
            } else {
                verweigere(app, tr("Nur Unterordner des Archivordners lassen sich ausschließen.",
                                   "Only subfolders of the archive folder can be excluded."));
            }
        }
    }
    ImGui::SameLine();
    ImGui::Checkbox(tr("unverändert ins neue Archiv mitkopieren", "copy unchanged into the new archive"),
                    &z.optionen.unveraendert_mitkopieren);
    stil::zustandsrahmen(stil::Rahmenform::Kaestchen);
    return geaendert;
}

// The result is masked as well as the row disabled, so no new scan is asked for while a job runs.
bool zeile_ausschliessen(main::App& app, bool beschaeftigt) {
    ImGui::BeginDisabled(beschaeftigt);
    const bool geaendert = knopf_ausschliessen(app);
    ImGui::EndDisabled();
    return geaendert && !beschaeftigt;
}

void abschnitt_archivordner(main::App& app, bool beschaeftigt, std::string& aktion) {
    ArchivZustand& z = app.archiv;
    const stil::Palette& p = stil::farben();
    stil::ueberschrift(stil::SYMBOL_ORDNER_OFFEN, tr("1  Archivordner", "1  Archive folder"),
                       tr("mit allen Unterordnern – auch hierher ziehen", "with all subfolders – or drag it here"));
    stil::abstand(6.0f);
    ordnerzeile(z.ordner);
    zeile_ordner(app, beschaeftigt, aktion);
    if (z.ordner) {
        stil::abstand(8.0f);
        stil::text(tr("Ausgeschlossene Unterordner", "Excluded subfolders"), 13.0f, p.grau);
        // Sets the numbered rows of the list apart from other widgets of the window that use the
        // same numbers.
        ImGui::PushID("ausgeschlossen");
        bool geaendert = ausgeschlossene_liste(z.optionen.ausgeschlossen, beschaeftigt);
        // A statement of its own, not joined to the line above with ||: that would skip the call,
        // and the row would not be drawn in the frame in which an entry was removed.
        if (zeile_ausschliessen(app, beschaeftigt)) geaendert = true;
        ImGui::PopID();
        stil::grauer_hinweis(tr("Ausgeschlossene Ordner werden weder analysiert noch neu geordnet – sie bleiben, wie "
                                "sie sind.",
                                "Excluded folders are neither analysed nor reorganised – they stay as they are."));
        // The inventory shown was taken with the former exclusions, so any change to them calls
        // for a new scan.
        if (geaendert) aktion = "erfassen";
    }
    // After a change of folder the cell is new and empty, so the line is missing until the scan
    // has stored its inventory.
    if (const auto bestand = kopie(z.bestand)) {
        stil::abstand(6.0f);
        stil::text(bestandszeile(*bestand), 12.5f, p.text);
    }
}

}  // namespace ui::archiv
