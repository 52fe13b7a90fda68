#pragma once
// Screen tests: a job slot that stays running until the test ends it, and a value put into a
// screen's shared cell as a job would put it there.
#include <mutex>
#include <optional>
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

template <class T>
void lege(const ui::GeteilterPlatz<T>& platz, T wert) {
    std::lock_guard<std::mutex> g(platz->sperre);
    platz->wert = std::move(wert);
}

}  // namespace testhilfe
