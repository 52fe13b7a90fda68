#pragma once
// Creating the new archive from a reviewed plan: a fresh folder beside the old archive that gets a
// verified copy of every planned file under its new folder and name (PDFs with keywords, summary
// and note when the setting says so), then the report files. The originals are only read.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archiv/kopier_ergebnis.h"
#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "job/job.h"

namespace archiv {

// What a run did with the plan's entries; offen counts those a cancel left out.
struct Kopierzahlen {
    std::uint64_t kopiert = 0;
    std::uint64_t fehler = 0;
    std::uint64_t offen = 0;
    std::vector<std::string> nicht_geschrieben;  // report files the run could not write, in order

    bool operator==(const Kopierzahlen&) const = default;
};

// The taken test of the target names: the candidate's text, fully lower-cased, is in the set.
bool name_vergeben(const std::set<std::string>& vergeben, const std::filesystem::path& kandidat);

// The target of every entry, in plan order, all computed before the first copy.
struct Ziele {
    std::vector<std::filesystem::path> pfade;
    // Entries that are refused before copying, with their message: a path holding a line break
    // (it could not stand in the report), or a target shared with an earlier entry.
    std::vector<std::optional<std::string>> vorab_fehler;
};

// Folder from neuer_ordner (only its "/"-separated names; "..", "." and empty parts are skipped),
// stem sanitised (kept exactly for unchanged files), lower-case extension, then the first name free
// on disk, among the entries before and among the folders of all entries (the report files count
// as taken in the root), case-insensitively; names are cut so that they and their
// side file fit 255 bytes. Error: the safety lock, when a target would lie in the old archive.
gemein::Resultat<Ziele> berechne_ziele(const Plan& plan);

// Copies every entry on min(entries, parallel, 4) workers (one for the setting 0), each entry
// reported by a log line; entries not taken before a cancel stay Offen. A fault escaping the work on
// an entry fails that entry.
std::vector<KopierErgebnis> kopiere_dateien(const Plan& plan, const Ziele& ziele, const Settings& settings,
                                            const job::Absender& an, const std::atomic<bool>& abbrechen);

// The whole creation: refuses overlapping or existing folders, creates the target folder, copies,
// saves the memory, writes the report files and the activity-log lines. A report file that cannot
// be written stops nothing; it is a Fehler line and named in nicht_geschrieben. Never sends Fertig.
gemein::Resultat<Kopierzahlen> lege_an(const Plan& plan, const Settings& settings, const job::Absender& an,
                                       const std::atomic<bool>& abbrechen);

}  // namespace archiv
