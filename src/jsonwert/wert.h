#pragma once
// A parsed JSON value that keeps member order and repeated keys, so record readers can tell a
// field named twice from one named once. Positions are kept for error texts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "gemein/resultat.h"

namespace jsonwert {

enum class Art : std::uint8_t { Null, Wahrheit, Ganzzahl, Vorzeichenlos, Gleitkomma, Text, Liste, Objekt };

struct Glied;

struct Wert {
    Art art = Art::Null;
    bool wahrheit = false;
    std::int64_t ganzzahl = 0;
    std::uint64_t vorzeichenlos = 0;
    double gleitkomma = 0;
    std::string text;
    std::vector<Wert> liste;
    std::vector<Glied> glieder;  // members of an object in the order they stand
    // Bytes of the input consumed after the opening bracket (containers) and after the whole value.
    std::size_t anfang = 0;
    std::size_t ende = 0;
};

struct Glied {
    std::string schluessel;
    std::size_t schluessel_ende = 0;  // bytes consumed after the key
    Wert wert;
};

// Deepest nesting of arrays and objects a text may have; deeper input is refused before it can
// exhaust the stack.
inline constexpr std::size_t TIEFE_MAX = 127;

// Parses one JSON value; only JSON white space may surround it, and the whole text is read (a NUL
// byte does not end it). Strings must be valid UTF-8 and a
// byte-order mark is refused. Errors end in " at line {} column {}".
gemein::Resultat<Wert> parse(std::string_view text);

// Parses one JSON object like `parse`, but hands each member to `je_glied` as soon as it is read
// instead of keeping it, so a large object never stands in memory as a whole tree. `je_glied`
// returns an error to stop; that error is the result. Anything but an object is an error too.
gemein::Erfolg parse_glieder(std::string_view text, const std::function<gemein::Erfolg(Glied&)>& je_glied);

// Takes a value nlohmann already parsed (object members then stand in its key order).
gemein::Resultat<Wert> von_json(const nlohmann::json& json);

// " at line {} column {}" of the point after `verbraucht` bytes of the text.
std::string ort(std::string_view text, std::size_t verbraucht);

}  // namespace jsonwert
