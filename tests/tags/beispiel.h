#pragma once
// Shared pieces of the tests of the PDF appendix.
#include <filesystem>
#include <set>
#include <string>

#include "analyse/records.h"

namespace tagstest {

// An Ergebnis with umlauts, a character outside the BMP and a page count.
analyse::Ergebnis beispiel_ergebnis();

// The value of pdfinfo's "Name:" line for the file; empty when missing.
std::string pdfinfo_feld(const std::filesystem::path& pdf, const std::string& name);

// Empty when `qpdf --check` passes without any warning; otherwise its output.
std::string qpdf_beanstandung(const std::filesystem::path& pdf);

// What `qpdf --check` objects to, each kind once, without the file name and offsets ("(trailer):
// name with stray # …"); "error" when it fails outright. Empty for a clean file.
std::set<std::string> qpdf_warnungsarten(const std::filesystem::path& pdf);

// Likewise for poppler: what pdftotext complains about, each kind once, without positions.
std::set<std::string> poppler_warnungsarten(const std::filesystem::path& pdf);

}  // namespace tagstest
