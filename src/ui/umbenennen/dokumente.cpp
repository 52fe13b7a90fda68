/*
 * Collects the paths for an analysis, single files before folder documents, with a vector for the
 * order and a set to refuse repeats. If the list stays empty, the reason is worked out from what
 * was chosen and from how many folder documents were seen before the scan filter.
 */
#include "ui/umbenennen/dokumente.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "dateien/auflisten.h"
#include "dateien/dateiname.h"
#include "dateien/muster.h"
#include "einstellungen/sprache.h"

namespace ui::umbenennen {

namespace fs = std::filesystem;

bool fuege_hinzu(std::vector<fs::path>& liste, const fs::path& pfad) {
    // path::operator== compares component by component.
    if (std::find(liste.begin(), liste.end(), pfad) != liste.end()) return false;
    liste.push_back(pfad);
    return true;
}

std::variant<std::vector<fs::path>, NichtsZuAnalysieren> sammle_dokumente(const std::vector<fs::path>& ordner,
                                                                          const std::vector<fs::path>& dateien,
                                                                          bool unterordner, bool nur_frische) {
    using ::einstellungen::tr;
    std::vector<fs::path> liste;
    // A folder tree may hold tens of thousands of documents: a search of the list per path would
    // take seconds. The set orders by the same component-wise comparison.
    std::set<fs::path> schon;
    // insert reports whether the path was new. A file chosen singly and found again in a folder
    // therefore keeps its earlier place and is analysed once.
    const auto nimm = [&](const fs::path& d) {
        if (schon.insert(d).second) liste.push_back(d);
    };
    // The scan filter does not apply here: a file picked by hand is taken even if it already has a
    // proper name.
    for (const fs::path& d : dateien)
        if (dateien::ist_dokument(d)) nimm(d);

    std::size_t gefunden = 0;
    for (const fs::path& d : dateien::sammle_dateien(ordner, unterordner)) {
        if (!dateien::ist_dokument(d)) continue;
        // Counted before the name filter, so that the message at the end can tell empty folders
        // from folders whose documents were all filtered out.
        ++gefunden;
        if (nur_frische) {
            const std::string name = dateien::dateiname(d);
            // Both tests are needed: a name that fits the date pattern is dropped even if it also
            // looks like a scanner's.
            if (dateien::trifft(dateien::datum_muster(), name) || !dateien::trifft(dateien::scanner_muster(), name))
                continue;
        }
        nimm(d);
    }
    if (!liste.empty()) return liste;
    if (ordner.empty() && dateien.empty()) return NichtsZuAnalysieren{tr("Nichts gewählt.", "Nothing selected.")};
    if (gefunden == 0)
        return NichtsZuAnalysieren{tr("In den Ordnern liegen keine Dokumente (PDF, Word, Bild).",
                                      "The folders contain no documents (PDF, Word, image).")};
    // Reached only with nur_frische set: without the filter, a counted document would have made
    // the list non-empty.
    return NichtsZuAnalysieren{fmt::format(
        fmt::runtime(tr("{} Dokumente gefunden, aber keine frischen Scans. Für alle: „Alle Dokumente\" wählen.",
                        "{} documents found, but no fresh scans. To include all, choose “All documents”.")),
        gefunden)};
}

}  // namespace ui::umbenennen
