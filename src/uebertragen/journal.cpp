/*
 * Carries file renames over into an archive's analysis journal and finds the archive a file
 * belongs to. All changes of one call go through a single aendere_journal callback. Results to be
 * kept under a new MD5 are only collected there and handed to the memory afterwards, so the two
 * locks are not held together. Trouble with the journal becomes a warning to the job, not an error
 * for the caller.
 */
#include "uebertragen/journal.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "analyse/gedaechtnis.h"
#include "archiv/journal.h"
#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"

namespace uebertragen {

namespace {

using einstellungen::tr;

// The format string depends on the language chosen at run time, so fmt cannot check it while
// compiling; both texts need the same placeholder.
std::string mit(const char* deutsch, const char* englisch, const std::string& wert) {
    return fmt::format(fmt::runtime(tr(deutsch, englisch)), wert);
}

}  // namespace

void verschiebe_im_journal(const std::filesystem::path& archiv, const std::vector<Journalaenderung>& aenderungen,
                           const job::Absender& an) {
    if (aenderungen.empty()) return;
    // Filled inside the callback and used after it, whether or not the journal could be saved.
    std::vector<std::pair<std::string, analyse::Ergebnis>> zu_merken;
    auto gesichert = archiv::aendere_journal(archiv, [&](archiv::Journal& journal) {
        // Order matters: a to b followed by b to c in one list leaves the entry at c.
        for (const Journalaenderung& a : aenderungen) {
            const auto treffer = journal.eintraege.find(a.alt);
            if (treffer == journal.eintraege.end()) continue;
            // Copied before the removal, which may invalidate the iterator.
            archiv::Eintrag eintrag = treffer->second;
            archiv::entferne_eintrag(journal, a.alt);
            eintrag.rel = a.neu;
            eintrag.groesse = a.groesse;
            if (!a.md5.empty()) {
                if (eintrag.ergebnis) zu_merken.emplace_back(a.md5, *eintrag.ergebnis);
                eintrag.md5 = a.md5;
            }
            archiv::trage_ein(journal, std::move(eintrag));
        }
    });
    const std::string titel = tr("Journal", "Journal");
    if (!gesichert)
        job::sende_zeile(an, titel,
                         mit("Analyse-Journal nicht gespeichert: {0}", "Analysis journal not saved: {0}", gesichert.fehler()),
                         job::ProtokollArt::Warnung);
    else if (gesichert->beiseite)
        job::sende_zeile(an, titel,
                         mit("Besch\u00e4digtes Analyse-Journal beiseitegelegt: {0}", "Damaged analysis journal set aside: {0}",
                             dateien::pfadtext(*gesichert->beiseite)),
                         job::ProtokollArt::Warnung);
    // The memory has its own lock, taken after the journal's was let go.
    for (const auto& [md5, ergebnis] : zu_merken) analyse::merke_ergebnis(md5, ergebnis);
}

std::optional<std::filesystem::path> archiv_mit_journal(const std::filesystem::path& datei) {
    // For /x/y/z.pdf this tries /x/y, /x and /. A relative path ends when its parent becomes
    // empty.
    for (std::filesystem::path ordner = datei.parent_path(); !ordner.empty(); ordner = ordner.parent_path()) {
        struct stat st {};
        if (::stat(archiv::journal_pfad(ordner).c_str(), &st) == 0) return ordner;
        // The parent of the root is the root itself, so without this the loop would not end.
        if (ordner == ordner.root_path()) break;
    }
    return std::nullopt;
}

}  // namespace uebertragen
