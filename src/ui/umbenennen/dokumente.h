#pragma once
// The documents an analysis of the rename screen works on: the chosen single files, then the
// documents of the chosen folders, each path once.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace ui::umbenennen {

// Nothing to analyse: the status text saying why.
struct NichtsZuAnalysieren {
    std::string meldung;
};

// Single files that are documents, in list order; then the documents below the folders (into
// subfolders with the flag), sorted by path; with nur_frische only folder documents whose name
// looks like a scanner's and does not yet start with a date of the name scheme. Paths equal
// component by component are taken once, at their first place.
std::variant<std::vector<std::filesystem::path>, NichtsZuAnalysieren> sammle_dokumente(
    const std::vector<std::filesystem::path>& ordner, const std::vector<std::filesystem::path>& dateien,
    bool unterordner, bool nur_frische);

// Appends the path unless an equal one (component by component) is listed; true when appended.
bool fuege_hinzu(std::vector<std::filesystem::path>& liste, const std::filesystem::path& pfad);

}  // namespace ui::umbenennen
