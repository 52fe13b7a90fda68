#pragma once
// The archive screen's creation job: creates the new archive from the plan and, when the option is
// set, carries the new names back to the originals in the same job, without a preview in between.
// Runs without a window.
#include <atomic>
#include <filesystem>
#include <optional>

#include "archiv/anlegen.h"
#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "job/job.h"
#include "ui/archiv/zustand.h"

namespace ui::archiv {

// "{} Dateien kopiert, {} Fehler – Original unverändert", saying how many a cancel left out and
// which report files could not be written.
std::string kopiert_zusammenfassung(const ::archiv::Kopierzahlen& zahlen);

// The job body. After a creation (also a cancelled one) the new archive is in angelegt and the plan
// slot is empty; a refused creation leaves both as they were, so the plan can be created again.
// It ends failed when no entry was copied though some failed, or the report is missing (without it
// the originals are not renamed), and with a warning after errors, a cancel, a missing structure
// text or chronicle, or originals the check could not match.
void lege_archiv_an(const job::Absender& an, const std::atomic<bool>& abbrechen, const ::archiv::Plan& plan,
                    const Settings& settings, const Angelegtplatz& angelegt, const Planplatz& plan_platz,
                    bool originale_umbenennen);

// Starts the job with a copy of the screen's plan; nothing without one.
void starte_anlegen(ArchivZustand& zustand, const Settings& settings);

}  // namespace ui::archiv
