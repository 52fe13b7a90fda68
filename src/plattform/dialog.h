#pragma once
// Native folder and file dialogs (GTK file chooser), modal on the main thread. A cancelled dialog,
// and one that cannot be shown, return nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plattform {

struct Dateifilter {
    std::string name;                      // "Dokumente", "CSV"
    std::vector<std::string> endungen;     // without dot: "pdf", "csv"
};

// One folder, or several when `mehrere` is set; in the order the dialog returns them. The dialog
// opens in `start` when that is an existing folder, else in the user's home folder.
std::vector<std::filesystem::path> waehle_ordner(bool mehrere,
                                                 const std::optional<std::filesystem::path>& start = std::nullopt);

// Files to open, restricted to the filter when it names extensions.
std::vector<std::filesystem::path> waehle_dateien(const Dateifilter& filter, bool mehrere);

// A target to save to, with the proposed file name; the dialog asks before replacing a file. It
// opens in `ordner` when that is an existing folder, else in the user's home folder.
std::optional<std::filesystem::path> waehle_speicherziel(const Dateifilter& filter, const std::string& vorschlag,
                                                         const std::optional<std::filesystem::path>& ordner = {});

// Starts GTK for the dialogs, leaving the process locale alone (number and JSON formatting rely on
// the "C" locale). False when there is no display. Called by the dialogs themselves.
bool gtk_bereit();

}  // namespace plattform
