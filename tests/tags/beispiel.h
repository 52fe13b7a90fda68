#pragma once
// Shared pieces of the tests of the PDF appendix.
#include <filesystem>
#include <string>

#include "analyse/records.h"

namespace tagstest {

// An Ergebnis with umlauts, a character outside the BMP and a page count.
analyse::Ergebnis beispiel_ergebnis();

// The value of pdfinfo's "Name:" line for the file; empty when missing.
std::string pdfinfo_feld(const std::filesystem::path& pdf, const std::string& name);

// Empty when `qpdf --check` passes without any warning; otherwise its output.
std::string qpdf_beanstandung(const std::filesystem::path& pdf);

}  // namespace tagstest
