#pragma once
// The sending end a job body gets, and the Job that applies what it sent: job bodies and stages
// run on the test's thread, and the test reads their messages as the screen would.
#include <cstddef>
#include <utility>
#include <vector>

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
    // The log lines so far, all or of one kind.
    const std::vector<job::Protokollzeile>& zeilen() { return hole().protokoll; }
    std::vector<job::Protokollzeile> zeilen(job::ProtokollArt art) {
        std::vector<job::Protokollzeile> aus;
        for (const auto& z : zeilen())
            if (z.art == art) aus.push_back(z);
        return aus;
    }
    std::size_t fehlerzeilen() { return zeilen(job::ProtokollArt::Fehler).size(); }
};

}  // namespace testhilfe
