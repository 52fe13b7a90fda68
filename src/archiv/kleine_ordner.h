#pragma once
// Folds folders that received only a few documents into their parent folder.
#include <cstddef>
#include <string>
#include <vector>

namespace archiv {

// A folder below the first level needs at least this many documents to stay.
inline constexpr std::size_t MINDEST_DOKUMENTE = 5;

// The folder of every document, rewritten in place: in passes until nothing changes, every path
// with a "/" that holds fewer than MINDEST_DOKUMENTE documents, does not begin with "_" and has no
// subfolder holding documents moves one level up. All candidates of a pass are found before any
// path changes, so the outcome does not depend on the order of the documents.
void fasse_kleine_ordner_zusammen(std::vector<std::string>& ordner);

}  // namespace archiv
