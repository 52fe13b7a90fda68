#pragma once
// The single JSON form of the result records: compact writing, and reading from an object with
// members in any order or from an array in field order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "analyse/records.h"
#include "gemein/resultat.h"
#include "jsonwert/struktur.h"
#include "jsonwert/wert.h"

namespace analyse {

// Append the compact JSON text (no white space, fields in declaration order).
void schreibe_json(const Info& info, std::string& aus);
void schreibe_json(const Ergebnis& ergebnis, std::string& aus);
void schreibe_json(const Vermerk& vermerk, std::string& aus);

// The whole input is one value; only JSON white space may surround it. Errors carry the position.
gemein::Resultat<Ergebnis> lies_ergebnis_text(std::string_view text);
gemein::Resultat<Ergebnis> lies_ergebnis_bytes(std::string_view bytes);
gemein::Resultat<Vermerk> lies_vermerk_bytes(std::string_view bytes);

// From a parsed tree; errors carry no position.
gemein::Resultat<Info> lies_info(const jsonwert::Wert& wert);
gemein::Resultat<Ergebnis> lies_ergebnis(const jsonwert::Wert& wert);

// From a tree parsed out of a larger text; errors point into that text when the reader holds it.
gemein::Resultat<Info> lies_info(const jsonwert::Leser& leser, const jsonwert::Wert& wert);
gemein::Resultat<Ergebnis> lies_ergebnis(const jsonwert::Leser& leser, const jsonwert::Wert& wert);
gemein::Resultat<Vermerk> lies_vermerk(const jsonwert::Leser& leser, const jsonwert::Wert& wert);

// Index of the Info field with exactly this key, or none for a key to ignore.
std::optional<std::size_t> feld_nach_name(std::string_view key);

}  // namespace analyse
