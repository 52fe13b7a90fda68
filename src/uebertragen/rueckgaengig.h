#pragma once
// The undo of a transfer run from its log: appended content is cut back when the file is exactly
// what the run left, and every renamed original gets its old name back. The log stays as it is.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gemein/resultat.h"
#include "job/job.h"
#include "uebertragen/protokoll.h"
#include "uebertragen/pruefsumme.h"

namespace uebertragen {

// The counts of one undo.
struct Rueckgabe {
    std::uint64_t zurueck = 0;          // rows given back
    std::uint64_t fehler = 0;           // rows that failed
    std::uint64_t nichts_zu_tun = 0;    // rows whose file has its old name and bytes already
    std::uint64_t uebrig = 0;           // rows not treated after a cancel
    std::uint64_t beschaedigt = 0;      // damaged rows passed over

    bool operator==(const Rueckgabe&) const = default;
};

// NichtsZuTun: the run never came to the change (a crash, a failed append), or an earlier undo of
// the same log gave it back.
enum class Zeilenausgang { Zurueck, NichtsZuTun, Fehler };

// Gives one row back; the text is the error, the note for a row with nothing to do, or for a row
// given back a warning (its modification time did not stick) or "". A file's MD5 read ahead in
// `vorab` stands for its content while the file is the one that was read.
std::pair<Zeilenausgang, std::string> gib_zeile_zurueck(const Protokolleintrag& zeile, const Pruefsummen& vorab = {});

// The display text of a file system error, as the system gives it.
std::string als_text(const std::error_code& fehler);

// Reads and checks the whole log first (nothing is touched when it cannot be read or has another
// header: the error is the user's text; a damaged row is passed over with a warning line naming
// it), reads the files the rows compare whole on the workers (a total and a progress of their own),
// then treats its rows from the last to the first, each with a log line, until the cancel flag is
// set, moves the journal entries of the rows given back to their old names, and writes the
// activity line.
gemein::Resultat<Rueckgabe> gib_zurueck(const std::filesystem::path& protokoll, const job::Absender& an,
                                        const std::atomic<bool>& abbrechen);

}  // namespace uebertragen
