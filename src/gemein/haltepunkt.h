#pragma once
// Named points inside operations that write the user's files, and "liest" where the transfer check
// and the undo begin to read a file's content. Crash tests install a function that stops the
// process at a chosen point and kill it there, other tests one that counts the reads; otherwise a
// point costs one atomic load.
#include <atomic>
#include <string_view>

namespace gemein {

using Haltefunktion = void (*)(std::string_view punkt);

// None outside of crash tests.
extern std::atomic<Haltefunktion> HALTEFUNKTION;

inline void haltepunkt(std::string_view punkt) {
    if (const Haltefunktion f = HALTEFUNKTION.load(std::memory_order_relaxed)) f(punkt);
}

}  // namespace gemein
