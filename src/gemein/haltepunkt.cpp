/*
 * Defines the hook pointer, null until a function is installed.
 */
#include "gemein/haltepunkt.h"

namespace gemein {

std::atomic<Haltefunktion> HALTEFUNKTION{nullptr};

}  // namespace gemein
