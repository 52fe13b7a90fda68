#pragma once
// The suggestion list of the rename screen: one row per document with its outcome, the editable
// name and keywords of rows that have a suggestion, and the buttons that apply or clear the list.
#include <filesystem>
#include <string>
#include <vector>

#include "ui/umbenennen/vorschlag.h"

namespace ui::umbenennen {

// Rows with a suggestion, and those of them marked to be applied.
std::size_t anzahl_vorschlaege(const std::vector<Vorschlag>& zeilen);
std::size_t anzahl_uebernehmen(const std::vector<Vorschlag>& zeilen);

// The reading label as shown: unchanged in German, translated in English where it is known.
std::string weg_anzeige(const std::string& weg);

// Section 3, drawn while the caller holds the list's lock: heading, rows, button row. Only the
// rows on screen are laid out. True when "{} übernehmen" was clicked. "Liste leeren" empties the
// list unless busy. While busy no row is removed or reordered. The name field shows a character
// a file name cannot hold as the "-" the apply job makes of it.
bool abschnitt_vorschlaege(std::vector<Vorschlag>& zeilen, bool beschaeftigt);

// While a job runs, the rows are its own unless it is the analysis still filling them (some row
// waits for it): the apply job works on copies taken at its start, so a changed name or mark
// would not reach it, and an analysis still listing its documents is about to replace the rows.
// Locked rows show their mark and texts, but take no edits.
bool zeilen_gesperrt(const std::vector<Vorschlag>& zeilen, bool beschaeftigt);

// One row: the accept mark (only for rows with a suggestion) and the row's lines.
void vorschlagseintrag(Vorschlag& zeile, bool gesperrt = false);
void vorschlagszeile(Vorschlag& zeile, bool gesperrt = false);
void quellenbezeichnung(const std::filesystem::path& pfad, const std::string& weg);
void feld_name(const std::filesystem::path& pfad, std::string& name);
void feld_schlagwoerter(std::string& schlagwoerter);

// "{} übernehmen" and "Liste leeren"; true when applying was requested.
bool knopfzeile(std::vector<Vorschlag>& zeilen, bool beschaeftigt);
bool knopf_uebernehmen(std::size_t anzahl, bool beschaeftigt);

}  // namespace ui::umbenennen
