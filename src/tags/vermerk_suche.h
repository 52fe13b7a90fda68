#pragma once
// Finding the note in the text of a file's tail.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analyse/records.h"

namespace tags {

enum class HexArt {
    Byte,       // one byte decoded
    Ende,       // no pair left (a single last character is ignored)
    Ungueltig,  // a non-ASCII character or a pair that is not two hexadecimal digits
};

struct HexSchritt {
    HexArt art = HexArt::Ende;
    std::uint8_t byte = 0;
};

// One step of decoding the characters between "<" and ">": skips Unicode white space and takes the
// next pair of digits (either case) from position pos of the UTF-8 text, advancing pos.
HexSchritt naechstes_hex_byte(std::string_view inhalt, std::size_t& pos);

// The Ergebnis of the last valid note of version 1 in a (UTF-8) text; each occurrence of
// "/Aktenlotse" followed by a hexadecimal string holding a Vermerk is a candidate.
std::optional<analyse::Ergebnis> letzter_vermerk(std::string_view text);

}  // namespace tags
