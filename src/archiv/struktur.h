#pragma once
// The planning stage "Struktur": Claude designs the folder structure of the new archive, at most
// three levels, from the senders and documents to sort; the answer becomes a clean, sorted list.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"

namespace archiv {

// How the new archive is built, told to Claude by the structure and the assignment requests.
extern const std::string_view STRUKTURREGELN;
// {0} number of documents, {1} the rules, {2} and {3} the special folders, {4} the counterpart
// table, {5} the label of the document list, {6} the document rows.
extern const std::string_view STRUKTUR_VORLAGE;
// The description of a first-level folder this stage adds itself.
inline constexpr const char* EINZELSCHREIBEN_BESCHREIBUNG = "Einzelne Schreiben von Stellen ohne eigenen Ordner";
// From this many documents on only a sample of them is listed.
inline constexpr std::size_t STICHPROBE_AB = 1500;
// {"ordner": [{"pfad", "beschreibung"}]}
extern const nlohmann::json STRUKTUR_SCHEMA;

// One row per sender, most documents first: "{sender} → {count} ({kind count, …})".
std::string gegenueber_tabelle(const std::vector<Dokument>& dokumente);
// The whole prompt for these documents.
std::string struktur_prompt(const std::vector<Dokument>& dokumente);

// One element of the answer's "ordner" array, or nothing when it is unusable or names a folder
// beginning with "_".
std::optional<PlanOrdner> lies_ordner(const nlohmann::json& element);
// Stable, by the lower-cased path.
void sortiere_ordner(std::vector<PlanOrdner>& ordner);
// The folders of an answer: read, first levels completed, sorted, each path once (ASCII case
// ignored, the first proposal kept). Empty when the answer holds none.
std::vector<PlanOrdner> lies_struktur(const nlohmann::json& antwort);

// Asks Claude once. The folders, never empty, or the client's error text, or "Claude hat keine
// Ordnerstruktur geliefert." when no folder is left.
gemein::Resultat<std::vector<PlanOrdner>> entwirf_struktur(const std::vector<Dokument>& dokumente,
                                                           const Settings& settings);

}  // namespace archiv
