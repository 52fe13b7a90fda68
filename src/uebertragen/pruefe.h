#pragma once
// The transfer check: pairs every copy of a new archive with its original in the old archive,
// compares both byte for byte, and works out the name each original would get in its own folder.
// It only reads files and sends no request.
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gemein/resultat.h"
#include "job/job.h"
#include "uebertragen/namensformen.h"
#include "uebertragen/records.h"

namespace uebertragen {

// Originals that moved within the old archive, found by name: the lower-cased file name to every
// listed file of that name. Listed once, by the first pair that needs it, then shared.
struct Namensindex {
    std::filesystem::path archiv;
    std::mutex sperre;
    std::optional<std::map<std::string, std::vector<std::filesystem::path>>> namen;

    // The one file of the old archive with this name (case disregarded); none for none or several.
    std::optional<std::filesystem::path> finde(const std::string& dateiname);
};

// For each name the name pass would give originals in a folder (its path, lower-cased as the pass
// reserves it), the number of pairs that ask for it, its forms still unlisted. Each of them may
// have left the numbered form it was given free, so an original renamed by an earlier run lies
// under the name with at most that many forms missing below its own.
Namensgruppen namensgruppen(const std::vector<Zuordnung>& zuordnungen, const std::filesystem::path& alt,
                            const std::filesystem::path& neu);

// The sort key of the name pass: the file names of original and copy differ, ASCII letters
// compared without case.
bool name_weicht_ab(const Paar& paar);

// The taken-test of the name pass: the candidate's lower-cased text is reserved.
bool ziel_vergeben(const std::set<std::string>& reserviert, const std::filesystem::path& kandidat);

// A checked pair, and whether its original was found where an earlier run renamed it.
struct GeprueftesPaar {
    Paar paar;
    bool schon_umbenannt = false;
};

// One pair: finds copy and original, takes the original's identity, compares the contents and
// classifies them. The target is the original itself; the name pass sets it. An original the run
// would refuse to change is not offered: one that a link leads out of the old archive (as the file
// system resolves it, `kanonisches_alt`) is not found there, one whose path cannot be logged stays
// unchanged, each with the run's reason as its hint. After a cancel it reads no further forms of
// a group (its result is dropped then).
GeprueftesPaar pruefe_paar(const Zuordnung& zuordnung, const std::filesystem::path& alt, const std::filesystem::path& neu,
                           const std::optional<std::filesystem::path>& kanonisches_alt, Namensgruppen& gruppen,
                           Namensindex& index, const std::atomic<bool>& abbrechen);

// The name pass: each pair that will change gets the copy's name in the original's folder, free
// in that folder and not given to an earlier pair; pairs whose names already match go first.
// A pair whose original already carries the name it would get, plain or numbered, becomes
// SchonErledigt.
void vergib_ziele(std::vector<Paar>& paare, const std::filesystem::path& alt);

// The error of a check stopped by the cancel flag: "Abgebrochen." / "Cancelled.".
std::string abgebrochen_text();

// The whole check. The error is the user's text.
gemein::Resultat<Vorschau> pruefe(const std::filesystem::path& alt, const std::filesystem::path& neu,
                                  const job::Absender& an, const std::atomic<bool>& abbrechen);

}  // namespace uebertragen
