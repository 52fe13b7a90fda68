#pragma once
// Named steps of the transfer and the undo after which the files on disk stand in a state of
// their own. Tests stop the process there to prove that every such state can be given back.
#include <atomic>

namespace uebertragen {

using Haltefunktion = void (*)(const char* schritt);

// Called at every such step when set; unset in the program.
inline std::atomic<Haltefunktion> HALTEPUNKT{nullptr};

inline void haltepunkt(const char* schritt) {
    if (const Haltefunktion f = HALTEPUNKT.load(std::memory_order_relaxed)) f(schritt);
}

}  // namespace uebertragen
