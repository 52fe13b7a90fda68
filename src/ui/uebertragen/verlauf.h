#pragma once
// The history section of the transfer screen: the five newest transfer runs, each with the button
// that undoes it.
#include <filesystem>
#include <vector>

#include "ui/uebertragen/zustand.h"

namespace ui::uebertragen {

// At most this many runs are listed.
inline constexpr std::size_t FRUEHERE_ZEILEN = 5;

// The section. The log folder is read when the screen was not shown in the frame before and after
// a job of the screen has ended, never in every frame: finding the data folder writes a test file.
void abschnitt_rueckgaengig(UebertragenZustand& zustand, bool beschaeftigt);
// One run: its time stamp (the log's name without extension) and its undo button.
void fruehere_uebertragung(const std::filesystem::path& protokoll, bool aktiv, UebertragenZustand& zustand);
// "Rückgängig machen": starts the undo of the run on a click; disabled unless aktiv.
void knopf_rueckgaengig(bool aktiv, const std::filesystem::path& protokoll, UebertragenZustand& zustand);

// The list is read again when the section is next drawn: another job (the creation of a new
// archive that renames the originals too) has logged a run.
void lies_verlauf_neu(UebertragenZustand& zustand);

// The logs of the earlier runs, newest first.
std::vector<std::filesystem::path> liste_protokolle();

}  // namespace ui::uebertragen
