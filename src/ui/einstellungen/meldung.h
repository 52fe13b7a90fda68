#pragma once
// The outcome of the last model-list request as the settings screen shows it.
#include <cstdint>
#include <string>

namespace ui::einstellungen {

struct Meldung {
    enum class Art : std::uint8_t { Erfolg = 0, Fehler = 1 };
    Art art = Art::Erfolg;
    std::string text;

    bool operator==(const Meldung&) const = default;
};

}  // namespace ui::einstellungen
