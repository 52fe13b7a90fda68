#pragma once
// Saving a journal in the background while workers add to it: workers only ask for a save and go on;
// one thread writes the journal as it then stands, and requests that come in during a save are
// served by one more save after it. So a large journal rewritten often never holds up the workers.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "archiv/journal.h"
#include "job/job.h"

namespace archiv {

// The outcome of the saves so far, for the job's lines and summary.
struct Sicherungsstand {
    std::optional<std::string> fehler;  // the last save's error; none after a successful one
};

// Sends what a save's outcome means for the user: a Warnung when a damaged journal file was set
// aside, and one when saving fails after it had worked (not again for every further failure).
void berichte_sicherung(const job::Absender& an, const gemein::Resultat<Gesichert>& ergebnis, Sicherungsstand& stand);

struct Hintergrundsicherung {
    // Starts the thread; the journal and its lock must outlive it. When no thread can be started,
    // every request saves at once on the asking thread.
    Hintergrundsicherung(Journal& journal, std::mutex& sperre, const job::Absender& an);
    ~Hintergrundsicherung();
    Hintergrundsicherung(const Hintergrundsicherung&) = delete;
    Hintergrundsicherung& operator=(const Hintergrundsicherung&) = delete;

    void fordere_an();
    // Waits for the save in progress and for one still asked for, then ends the thread.
    void beende();
    // The outcome so far; call after beende.
    Sicherungsstand stand() const;

private:
    void laufe();
    void sichere();

    Journal& journal_;
    std::mutex& journal_sperre_;
    job::Absender an_;
    mutable std::mutex sperre_;
    std::condition_variable wecker_;
    bool gewuenscht_ = false;
    bool ende_ = false;
    Sicherungsstand stand_;
    std::thread faden_;
};

}  // namespace archiv
