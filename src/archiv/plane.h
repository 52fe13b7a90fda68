#pragma once
// Building the plan of an analysed archive folder: the special folders, Claude's stages (senders,
// naming, structure, assignment), Word drafts beside their PDF, the merge of thin folders, names.
#include <atomic>
#include <filesystem>
#include <vector>

#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "job/job.h"

namespace archiv {

// Loads the journal, takes a fresh inventory and plans it. Refuses while a file of the inventory
// has no journal entry. The stages report on the channel; a cancel shortens the naming and the
// assignment, and the plan is still made, counting in nicht_zugeordnet the documents the cancel
// kept from being assigned. Writes no file.
gemein::Resultat<Plan> plane(const std::filesystem::path& archiv, const Settings& settings,
                             const ArchivOptionen& optionen, const job::Absender& an,
                             const std::atomic<bool>& abbrechen);

// The same, for an inventory and the journal entries that belong to its files.
gemein::Resultat<Plan> plane_bestand(const std::filesystem::path& archiv, Bestand bestand,
                                     std::vector<Eintrag> eintraege, const Settings& settings,
                                     const ArchivOptionen& optionen, const job::Absender& an,
                                     const std::atomic<bool>& abbrechen);

}  // namespace archiv
