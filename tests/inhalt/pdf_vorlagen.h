#pragma once
// PDFs for the content-extraction tests: long documents, padding to exact sizes, and a page that
// the rest of the document refers to in every usual way.
#include <cstddef>
#include <string>
#include <vector>

namespace testvorlage {

// n pages, each with enough ordinary German words to pass the text-layer test.
std::vector<std::string> gute_seiten(std::size_t n);
// n pages without any text, as a scan gives them.
std::vector<std::string> leere_seiten(std::size_t n);

// Random bytes: they do not compress, so a few calls make a file large.
std::string zufall(std::size_t n);

struct Ballast {
    std::size_t bytes = 0;   // size of an incompressible stream added to the file
    std::size_t seite = 0;   // 0: hung on the catalog (always kept); k: on page k only
};

// A PDF of the pages with the ballast. With a page given, the ballast also fills the appearance of
// a form field on that page, and an outline, named destinations, the open action, a link on page 1
// and a structure element all point at that page.
std::string pdf_mit_ballast(const std::vector<std::string>& seiten, const Ballast& ballast);

// A PDF of the pages padded on the catalog to exactly `groesse` bytes.
std::string pdf_genau(const std::vector<std::string>& seiten, std::size_t groesse);

}  // namespace testvorlage
