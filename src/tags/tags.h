#pragma once
// Keywords, subject and the note of an analysis inside a PDF, written as a verified incremental
// update (the earlier bytes stay exactly as they were), and the note read back from a file's tail.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analyse/records.h"
#include "dateien/deskriptor.h"
#include "gemein/resultat.h"

namespace tags {

// Appends a new revision of the document information dictionary with "Keywords" (the trimmed,
// non-empty keywords joined by "; "), "Subject" (when not empty) and, when an Ergebnis is given,
// the note under /Aktenlotse. The new bytes are proven before a side file replaces the PDF; the
// modification time is kept (zeit_verloren when the file system did not take it). No keyword and
// no Ergebnis: success without touching the file.
gemein::Resultat<dateien::Geschrieben> schreibe_schlagwoerter_und_vermerk(
    const std::filesystem::path& pfad, const std::vector<std::string>& schlagwoerter, const std::string& betreff,
    const std::optional<analyse::Ergebnis>& ergebnis);

// The Ergebnis of the last valid note (version 1) in the last 4 MiB of the file; nothing otherwise.
std::optional<analyse::Ergebnis> lies_vermerk(const std::filesystem::path& pfad);

}  // namespace tags
