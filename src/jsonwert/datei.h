#pragma once
// Reading a large JSON file without holding it whole: a fast validating parser reads it through a
// small buffer, and the members of chosen objects are handed out one by one instead of being kept.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "gemein/resultat.h"
#include "jsonwert/wert.h"

namespace jsonwert {

// Reads one JSON value from the open file to its end (only JSON white space may follow; strings
// must be valid UTF-8; no byte-order mark). The members of each object standing directly in the
// root for which `zerlegen` holds (given its key when the root is an object, its position when the
// root is an array) go to `je_glied` one by one as they are read; in the returned tree such an
// object stays empty. `je_glied` returns an error to stop; that error is the result. Values carry
// no positions and errors none either; a read error of the file is an error.
gemein::Resultat<Wert> lies_datei_zerlegt(
    std::FILE* datei, const std::function<bool(std::optional<std::string_view> schluessel, std::size_t index)>& zerlegen,
    const std::function<gemein::Erfolg(Glied&)>& je_glied);

}  // namespace jsonwert
