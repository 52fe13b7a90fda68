/*
 * Routes the paths of one drop to the screen being shown. verarbeite_ablage discards empty paths
 * and switches on app.seite. The rename screen gathers all fitting paths into its two lists, while
 * the archive and transfer screens take the first fitting folder. A drop that brings nothing new
 * is reported through app.status with status_fehler set.
 */
#include "main/ablegen.h"

#include <algorithm>
#include <system_error>

#include <fmt/core.h>

#include "dateien/dateiname.h"
#include "einstellungen/sprache.h"
#include "main/nahtstellen.h"

namespace main {

namespace fs = std::filesystem;

std::optional<fs::path> ist_ordner(const std::optional<fs::path>& pfad) {
    if (!pfad) return std::nullopt;
    std::error_code fehler;
    // With the error_code overload a failed query counts as no folder instead of throwing.
    if (fs::is_directory(*pfad, fehler)) return pfad;
    return std::nullopt;
}

namespace {

bool enthaelt(const std::vector<fs::path>& liste, const fs::path& pfad) {
    return std::find(liste.begin(), liste.end(), pfad) != liste.end();  // component by component
}

void lege_ab_umbenennen(App& app, const std::vector<fs::path>& pfade) {
    auto& z = app.umbenennen;
    std::size_t ordner = 0, dateien = 0;
    for (const auto& p : pfade) {
        // Folders are tested first, so a folder named like a document never lands among the files.
        if (ist_ordner(p)) {
            if (!enthaelt(z.ordner, p)) {
                z.ordner.push_back(p);
                ++ordner;
            }
        } else if (dateien::ist_dokument(p) && !enthaelt(z.dateien, p)) {
            z.dateien.push_back(p);
            ++dateien;
        }
    }
    app.status = fmt::format(fmt::runtime(einstellungen::tr("{} Ordner und {} Dateien hinzugefügt",
                                                            "Added {} folders and {} files")),
                             ordner, dateien);
    // Only new entries are counted: dropping a listed folder again gives 0 and 0, which shows as
    // an error.
    app.status_fehler = ordner == 0 && dateien == 0;
}

// A link to a folder is no archive folder: the scan would not follow it.
bool ist_echter_ordner(const fs::path& pfad) {
    std::error_code fehler;
    // symlink_status looks at the link itself, and a failed query also yields false.
    return fs::is_directory(fs::symlink_status(pfad, fehler));
}

// Both archive screens take folders only; a drop without one is said, not passed over in silence.
void nur_ordner(App& app) {
    app.status = einstellungen::tr("Hier bitte einen Ordner ablegen.", "Please drop a folder here.");
    app.status_fehler = true;
}

void lege_ab_archiv(App& app, const std::vector<fs::path>& pfade) {
    for (const auto& p : pfade) {
        // The first real folder wins and later ones are ignored.
        if (ist_echter_ordner(p)) {
            setze_archivordner(app, p);
            return;
        }
    }
    nur_ordner(app);
}

void lege_ab_uebertragen(App& app, const std::vector<fs::path>& pfade) {
    for (const auto& p : pfade) {
        // Unlike the archive screen, this one accepts a link to a folder.
        if (!ist_ordner(p)) continue;
        setze_uebertragordner(app, p);
        return;
    }
    nur_ordner(app);
}

}  // namespace

void verarbeite_ablage(App& app, const std::vector<fs::path>& pfade) {
    std::vector<fs::path> mit_pfad;
    for (const auto& p : pfade)
        if (!p.empty()) mit_pfad.push_back(p);
    if (mit_pfad.empty()) return;
    switch (app.seite) {
        case Seite::Umbenennen:
            lege_ab_umbenennen(app, mit_pfad);
            break;
        case Seite::Archiv:
            lege_ab_archiv(app, mit_pfad);
            break;
        case Seite::Uebertragen:
            lege_ab_uebertragen(app, mit_pfad);
            break;
        case Seite::Einstellungen:
            app.status = einstellungen::tr("Hier gibt es nichts abzulegen.", "Nothing to drop here.");
            app.status_fehler = true;
            break;
    }
}

}  // namespace main
