#pragma once
// The transfer run: renames each selected original of a checked preview in its own folder, appends
// to PDFs the update their copy carries, logs every change before it is made, and moves the old
// archive's journal entries to the new names. Sends no request.
#include <atomic>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dateien/umbenennen.h"
#include "gemein/resultat.h"
#include "job/job.h"
#include "uebertragen/protokoll.h"
#include "uebertragen/records.h"

namespace uebertragen {

// The pairs a run changes, in preview order: WirdUmbenannt or MitSchlagwoertern, and either a target
// other than the original (letter case counts) or content to append with the keyword option on.
std::vector<Paar> waehle_aus(const Vorschau& vorschau, bool schlagwoerter);

// What one item came to.
struct Ausgang {
    bool erfolg = false;
    bool ergaenzt = false;  // content appended
    std::string meldung;    // why it failed
};

// Everything the workers of one run share besides the job's channel.
struct Lauf {
    const Vorschau& vorschau;
    bool schlagwoerter = false;
    Protokoll& protokoll;
    std::optional<std::filesystem::path> kanonisches_alt;  // the old archive as the file system resolves it
    std::mutex aenderungen_sperre;
    std::vector<Journalaenderung> aenderungen;
    dateien::Ordnersync umbenannt_in;  // synced once each before the run reports its renames
};

// One item: checks that the original is still the checked file, plain and inside the old archive,
// prepares the content to append, writes and syncs its log row, renames (never replacing a file)
// and appends. A failure before the rename leaves the file and the log as they were.
Ausgang uebertrage_paar(Lauf& lauf, const Paar& paar, const job::Absender& an);

// The whole run with the log started at local time `start`. The error (the log could not be set
// up) is the user's text; nothing was changed then. Once a write, cut or sync of the log fails, no
// further item is taken: those left count as errors, and a last error line names the log.
gemein::Resultat<Uebertragung> uebertrage(const Vorschau& vorschau, bool schlagwoerter, const job::Absender& an,
                                          const std::atomic<bool>& abbrechen, const std::tm& start);

// The same, started now.
gemein::Resultat<Uebertragung> uebertrage(const Vorschau& vorschau, bool schlagwoerter, const job::Absender& an,
                                          const std::atomic<bool>& abbrechen);

}  // namespace uebertragen
