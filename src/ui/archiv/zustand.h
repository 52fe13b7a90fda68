#pragma once
// The archive screen's state, as far as the application shell holds and resets it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archiv/bestand.h"
#include "archiv/plan.h"
#include "inhalt/inhalt.h"
#include "job/job.h"
#include "ui/archiv/plangruppen.h"
#include "ui/geteilt.h"

namespace ui::archiv {

// The shared cells of the screen; a null pointer is an empty slot.
using Bestandsplatz = GeteilterPlatz<std::shared_ptr<::archiv::Bestand>>;
using Planplatz = GeteilterPlatz<std::shared_ptr<::archiv::Plan>>;

// The new archive of the last creation, and the report files its run could not write, so the
// screen names only those that are there.
struct Angelegt {
    std::filesystem::path ordner;
    std::vector<std::string> nicht_geschrieben;
    job::Ausgang ausgang = job::Ausgang::Erfolg;  // of the copies: the box shows the panel's sign for it

    bool operator==(const Angelegt&) const = default;
};
using Angelegtplatz = GeteilterPlatz<std::optional<Angelegt>>;

struct ArchivZustand {
    std::optional<job::Job> job;
    std::optional<std::filesystem::path> ordner;
    ::archiv::ArchivOptionen optionen;  // copied whole into the scan and analysis jobs

    inhalt::Texterkennung texterkennung = inhalt::Texterkennung::NurWoNoetig;
    bool bekannte_uebernehmen = true;
    bool nur_name = true;
    std::uint64_t probelauf = 0;  // files of a trial run; 0 = off

    // Shared with the jobs; a null pointer is an empty slot.
    Bestandsplatz bestand = neuer_platz<std::shared_ptr<::archiv::Bestand>>();
    Planplatz plan = neuer_platz<std::shared_ptr<::archiv::Plan>>();
    Angelegtplatz angelegt = neuer_platz<std::optional<Angelegt>>();

    Planansicht planansicht;  // main thread only
};

}  // namespace ui::archiv
