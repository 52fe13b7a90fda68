#pragma once
// The transfer screen's state, as far as the application shell holds and resets it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "job/job.h"
#include "ui/geteilt.h"
#include "ui/uebertragen/ansicht.h"

namespace uebertragen {
struct Vorschau;
}  // namespace uebertragen

namespace ui::uebertragen {

// The summary of the last run or undo, shown on the screen with the sign of its ending.
struct Ergebnistext {
    std::string text;
    job::Ausgang ausgang = job::Ausgang::Erfolg;

    bool operator==(const Ergebnistext&) const = default;
};

struct UebertragenZustand {
    std::optional<job::Job> job;  // shared by the check, the transfer and the undo
    std::optional<std::filesystem::path> alt;
    std::optional<std::filesystem::path> neu;
    // Shared with the jobs; a null pointer is an empty slot.
    GeteilterPlatz<std::shared_ptr<::uebertragen::Vorschau>> vorschau =
        neuer_platz<std::shared_ptr<::uebertragen::Vorschau>>();
    GeteilterPlatz<std::optional<Ergebnistext>> ergebnis = neuer_platz<std::optional<Ergebnistext>>();
    std::optional<bool> schlagwoerter;  // not set: the checkbox follows schlagwoerter_schreiben
    // Why a folder chosen in this frame was not taken; the shell moves it into the status line.
    std::optional<std::string> abgewiesen;

    Vorschauansicht vorschauansicht;  // main thread only
    Verlaufsliste verlauf;
};

}  // namespace ui::uebertragen
