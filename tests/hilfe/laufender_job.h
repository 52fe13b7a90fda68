#pragma once
// Screen tests: a job slot that stays running until the test ends it, waiting for a real job, and a
// value put into a screen's shared cell as a job would put it there.
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "job/job.h"
#include "ui/geteilt.h"

namespace testhilfe {

struct LaufenderJob {
    job::Absender an;
    explicit LaufenderJob(std::optional<job::Job>& slot) {
        auto [s, e] = job::neuer_kanal<job::Nachricht>();
        an = std::move(s);
        slot.emplace();
        slot->empfaenger = std::move(e);
    }
    // Sends the summary and lets the slot take it, so the screen is no longer busy.
    void beende(std::optional<job::Job>& slot, const char* text = "fertig") {
        an.sende(job::Fertig{text});
        slot->hole_nachrichten();
    }
};

// Takes the slot's messages, as the job panel would, until its job has its summary (at most 10 s).
// A test waits for a job it started: a thread still running when the test program ends would meet
// the program's statics torn down.
inline bool warte_auf_ende(std::optional<job::Job>& slot) {
    for (int i = 0; i < 2000 && slot; ++i) {
        slot->hole_nachrichten();
        if (slot->ergebnis) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

template <class T>
void lege(const ui::GeteilterPlatz<T>& platz, T wert) {
    std::lock_guard<std::mutex> g(platz->sperre);
    platz->wert = std::move(wert);
}

}  // namespace testhilfe
