#pragma once
// The archive screen's analysis job: analyses every file of the archive the journal does not know
// yet, records each outcome as it goes, reports a running cost, then plans the new archive and
// ends with its summary. Runs without a window.
#include <atomic>
#include <cstdint>
#include <filesystem>

#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "inhalt/inhalt.h"
#include "job/job.h"
#include "ui/archiv/zustand.h"

namespace ui::archiv {

// The job body for the action "analysieren". `probelauf` above 0 analyses at most that many files
// and stops there. A cancel, a trial run and a failure outside the documents (no connection, key,
// quota, overload) end it after the analysis with the journal saved; the inventory slot gets the
// inventory as it stands after the run. Otherwise the archive is planned: the plan slot gets the
// plan, or stays empty when planning is not possible. A cancel that cut the planning short still
// gives the plan, and a warning that says how many documents it left unassigned.
void analysiere_und_plane(const job::Absender& an, const std::atomic<bool>& abbrechen,
                          const std::filesystem::path& ordner, const ::archiv::ArchivOptionen& optionen,
                          const einstellungen::Settings& settings, const Bestandsplatz& bestand,
                          const Planplatz& plan, std::uint64_t probelauf, bool bekannte_uebernehmen, bool nur_name,
                          inhalt::Texterkennung texterkennung);

}  // namespace ui::archiv
