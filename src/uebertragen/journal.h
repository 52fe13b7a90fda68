#pragma once
// The analysis journal of the old archive follows the names: a run moves the entries of its
// renamed originals to the new names, an undo moves them back.
#include <filesystem>
#include <optional>
#include <vector>

#include "job/job.h"
#include "uebertragen/records.h"

namespace uebertragen {

// Applies the changes in order under the journal's lock: the entry under `alt` (if any) moves to
// `neu` with the new size, and with the new MD5 when one is given (its result is then kept in the
// memory under that MD5 as well). A journal that cannot be saved, or a damaged one set aside, is a
// warning line. Nothing happens without changes.
void verschiebe_im_journal(const std::filesystem::path& archiv, const std::vector<Journalaenderung>& aenderungen,
                           const job::Absender& an);

// The archive whose journal a file belongs to: the nearest folder above it that has a journal.
std::optional<std::filesystem::path> archiv_mit_journal(const std::filesystem::path& datei);

}  // namespace uebertragen
