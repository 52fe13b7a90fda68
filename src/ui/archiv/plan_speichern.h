#pragma once
// "Plan als CSV speichern": the plan of the archive screen as a CSV file at a place the user
// chooses in the native save dialog, never inside the archive being reorganised. Runs on the main
// thread; the dialog is modal.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plattform/dialog.h"
#include "ui/geteilt.h"

namespace archiv {
struct Plan;
}  // namespace archiv

namespace ui::archiv {

// The save dialog: filter, proposed file name and the folder it opens in; none when cancelled
// (tests put their own here).
using Speicherdialog = std::function<std::optional<std::filesystem::path>(
    const plattform::Dateifilter& filter, const std::string& vorschlag, const std::optional<std::filesystem::path>& ordner)>;
extern Speicherdialog SPEICHERDIALOG;

// The action "csv". Without a plan in the slot nothing happens; the lock is held only to take the
// plan. The dialog opens beside the archive folder. A cancelled dialog changes nothing; a target
// inside the archive is refused; otherwise the file is written through a side file and a rename,
// so an existing file is either replaced whole or left as it was. The status line tells the
// outcome: "Plan gespeichert: {}" or "CSV nicht gespeichert: {}" with the error flag.
void speichere_plan_csv(const GeteilterPlatz<std::shared_ptr<::archiv::Plan>>& plan, std::string& status,
                        bool& status_fehler);

}  // namespace ui::archiv
