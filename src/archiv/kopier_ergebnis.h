#pragma once
// The outcome of one planned file in a creation run, kept per plan entry in plan order.
#include <cstdint>
#include <string>

namespace archiv {

struct KopierErgebnis {
    enum Stand : std::uint8_t {
        Offen,    // never taken by a worker: the run was cancelled first
        Kopiert,  // the verified copy is in place; text: "" or the keyword failure note
        Fehler,   // the entry failed; text: the message
    };
    Stand stand = Offen;
    std::string text;

    bool operator==(const KopierErgebnis&) const = default;
};

}  // namespace archiv
