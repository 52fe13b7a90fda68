#pragma once
// The report files written into the root of a new archive: the report CSV (old path → new path of
// every planned file with status and hint, read back by the transfer check), the structure text
// (where the archive came from and what each folder holds) and the chronicle page.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "archiv/kopier_ergebnis.h"
#include "archiv/plan.h"
#include "uebertragen/bericht.h"

namespace archiv {

inline constexpr const char* BERICHT_DATEI = uebertragen::BERICHT_DATEI;
inline constexpr const char* STRUKTUR_DATEI = uebertragen::STRUKTUR_DATEI;
inline constexpr const char* CHRONIK_DATEI = "_Chronik.html";

// The report CSV: byte-order mark, the header "Neuer Pfad;Alter Pfad;Status;Hinweis" and a row per
// entry in plan order with status "kopiert", "FEHLER" or "abgebrochen". Paths are "/"-separated.
// Line breaks in a path or hint become blanks (an entry whose path holds one is refused before
// copying, so its row says FEHLER). A hint beginning with "=", "+", "-" or "@" gets a leading "'".
// ziele and ergebnisse run parallel to plan.eintraege.
std::string bericht_text(const Plan& plan, const std::vector<std::filesystem::path>& ziele,
                         const std::vector<KopierErgebnis>& ergebnisse);

// The structure text with the local time of writing (German only, as the file is).
std::string struktur_text(const Plan& plan, const std::tm& jetzt);

// A report file that could not be written: its name and the error text.
struct Berichtsfehler {
    std::string datei;
    std::string fehler;
};

// Writes the report, the chronicle and the structure text into plan.ziel, in this order, each as a
// new whole file; a failed one does not stop the others. The failures, in that order.
std::vector<Berichtsfehler> schreibe_berichte(const Plan& plan, const std::vector<std::filesystem::path>& ziele,
                                              const std::vector<KopierErgebnis>& ergebnisse, const std::tm& jetzt);

}  // namespace archiv
