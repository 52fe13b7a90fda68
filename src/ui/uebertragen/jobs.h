#pragma once
// The transfer screen's jobs: the check that fills the preview, the transfer run, and the undo of
// an earlier run. Each body gets the job's sender and cancel flag first, as job::starte passes them.
// They run without a window: the screen only reads the shared slots.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "job/job.h"
#include "ui/geteilt.h"
#include "ui/uebertragen/zustand.h"
#include "uebertragen/records.h"
#include "uebertragen/rueckgaengig.h"

namespace ui::uebertragen {

using VorschauPlatz = GeteilterPlatz<std::shared_ptr<::uebertragen::Vorschau>>;
using ErgebnisPlatz = GeteilterPlatz<std::optional<Ergebnistext>>;

// Checks the two archives; on success the preview replaces the stored one and the summary counts
// what can be transferred. A failed or cancelled check leaves the stored preview as it was.
void pruefe_vorschau(const job::Absender& an, const std::atomic<bool>& abbrechen, const std::filesystem::path& alt,
                     const std::filesystem::path& neu, const VorschauPlatz& vorschau);

// "{0} Originale umbenannt, davon {1} mit Schlagwörtern, {2} Fehler. Protokoll: {3}", and how many
// a cancel left out.
std::string zusammenfassung(const ::uebertragen::Uebertragung& u);

// The ending of a run: failed when originals failed and none was renamed, a warning when some
// failed or a cancel left some out.
job::Ausgang ausgang(const ::uebertragen::Uebertragung& u);

// Runs the transfer on its copy of the preview; on success the stored preview is cleared (a
// further run needs a fresh check) and the summary becomes the screen's result line.
void uebertrage_namen(const job::Absender& an, const std::atomic<bool>& abbrechen, const ::uebertragen::Vorschau& vorschau,
                      bool schlagwoerter, const VorschauPlatz& geteilte_vorschau, const ErgebnisPlatz& ergebnis);

// "Rückgängig: {0} Dateien zurück, {1} Fehler", with the rows that were not renamed and those a
// cancel left untouched when there are any.
std::string zusammenfassung(const ::uebertragen::Rueckgabe& r);

// Undoes the run of the log; its summary becomes the screen's result line. A log that cannot be
// read or fails its check ends the job with that error and touches nothing.
void mache_rueckgaengig(const job::Absender& an, const std::atomic<bool>& abbrechen,
                        const std::filesystem::path& protokoll, const ErgebnisPlatz& ergebnis);

// Starts the undo of that log in the screen's job slot (what the undo button of a history row
// does on a click). Preview and result line stay until the job ends.
void starte_rueckgaengig(UebertragenZustand& zustand, const std::filesystem::path& protokoll);

}  // namespace ui::uebertragen
