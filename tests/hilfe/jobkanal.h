#pragma once
// The sending end a job body gets, and the Job that applies what it sent.
#include <cstddef>
#include <utility>

#include "job/job.h"

namespace testhilfe {

struct Jobkanal {
    job::Absender an;
    job::Job job;

    Jobkanal() {
        auto [sender, empfaenger] = job::neuer_kanal<job::Nachricht>();
        an = std::move(sender);
        job.empfaenger = std::move(empfaenger);
    }
    job::Job& hole() {
        job.hole_nachrichten();
        return job;
    }
    std::size_t fehlerzeilen() {
        hole();
        std::size_t n = 0;
        for (const auto& z : job.protokoll)
            if (z.art == job::ProtokollArt::Fehler) ++n;
        return n;
    }
};

}  // namespace testhilfe
