#pragma once
// Reading records from parsed values by the rules strict JSON tools use: an object with members in
// any order (unknown ones skipped) or an array in field order, with their error texts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gemein/resultat.h"
#include "jsonwert/wert.h"

namespace jsonwert {

// Where errors point: with the source text they end in " at line {} column {}", without none.
struct Leser {
    std::optional<std::string_view> text;

    gemein::Fehler fehler(std::string meldung, std::size_t verbraucht) const;
    // Error about a value: after a scalar, at the opening bracket of a container.
    gemein::Fehler fehler_bei(std::string meldung, const Wert& w) const;
    // "invalid type: {}, expected {}".
    gemein::Fehler falscher_typ(const Wert& w, std::string_view erwartet) const;
};

// How a value shows up in error texts: null, boolean `true`, integer `5`, string "x", sequence, map ...
std::string unerwartet(const Wert& w);

gemein::Resultat<bool> lies_wahrheit(const Leser& l, const Wert& w);
gemein::Resultat<std::string> lies_text(const Leser& l, const Wert& w);
gemein::Resultat<std::vector<std::string>> lies_textliste(const Leser& l, const Wert& w);
gemein::Resultat<std::uint64_t> lies_u64(const Leser& l, const Wert& w);
gemein::Resultat<std::uint8_t> lies_u8(const Leser& l, const Wert& w);
// null is none.
gemein::Resultat<std::optional<std::uint64_t>> lies_optional_u64(const Leser& l, const Wert& w);
// A JSON array of exactly two strings.
gemein::Resultat<std::pair<std::string, std::string>> lies_textpaar(const Leser& l, const Wert& w);
gemein::Resultat<std::vector<std::pair<std::string, std::string>>> lies_paarliste(const Leser& l, const Wert& w);

// The shape of a record for `lies_struktur`.
struct Struktur {
    std::string_view name;                  // "struct Info"
    std::span<const char* const> felder;    // names in declaration order
    // Fields an object may leave out (their default stays).
    std::function<bool(std::size_t)> darf_fehlen = [](std::size_t) { return false; };
    // An array may end before the last field; the rest keep their defaults.
    bool liste_darf_kurz_sein = false;
};

// Index of a field by its exact name, or none for a key to skip.
std::optional<std::size_t> feld_index(std::span<const char* const> felder, std::string_view name);

// Reads a record from an object or an array; `setze` stores one field's value or gives its error.
gemein::Erfolg lies_struktur(const Leser& l, const Wert& w, const Struktur& s,
                             const std::function<gemein::Erfolg(std::size_t, const Wert&)>& setze);

// Helper for `setze`: stores a read value in the field or passes its error on.
template <class T>
gemein::Erfolg uebernimm(gemein::Resultat<T> r, T& ziel) {
    if (!r) return gemein::fehler(r.fehler());
    ziel = std::move(r).wert();
    return {};
}

}  // namespace jsonwert
