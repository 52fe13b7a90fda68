#pragma once
// The plan as a CSV file for a spreadsheet, and the lock that keeps it out of the archive being
// reorganised. The file is an export: nothing reads it back.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archiv/plan.h"

namespace archiv {

inline constexpr const char* PLAN_CSV_NAME = "Aktenlotse-Plan.csv";
inline constexpr const char* PLAN_CSV_KOPF =
    "Neuer Ordner;Neuer Name;Alter Pfad;Art;Hinweis;Schlagwörter;Zusammenfassung\n";

// The whole file: byte-order mark, header, one line per entry in plan order.
std::string plan_csv(const std::vector<PlanEintrag>& eintraege);

// None when the path lies outside the archive folder, else "Sicherheitssperre: {} liegt im
// Original-Archiv". Both are compared with links and ".." resolved, as far as they exist.
std::optional<std::string> sicherheitssperre(const std::filesystem::path& pfad, const std::filesystem::path& archiv);

}  // namespace archiv
