#pragma once
// The sending end a job body gets, and the Job that applies what it sent: tests read the lines,
// counts and summary as the job panel would.
#include <cstddef>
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
    // The log lines of one kind, in order.
    std::vector<job::Protokollzeile> zeilen(job::ProtokollArt art) {
        hole();
        std::vector<job::Protokollzeile> gefunden;
        for (const auto& z : job.protokoll)
            if (z.art == art) gefunden.push_back(z);
        return gefunden;
    }
    std::size_t fehlerzeilen() { return zeilen(job::ProtokollArt::Fehler).size(); }
};

}  // namespace testhilfe
