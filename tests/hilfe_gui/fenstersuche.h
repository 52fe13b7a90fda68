#pragma once
// Finds a program's top-level window on the X display by its title (for window tests and benches).
#include <X11/Xlib.h>

#include <chrono>
#include <string_view>

namespace guitest {

// The first mapped child of the root window titled exactly `titel`, waiting up to `zeit`; 0 if none.
Window finde_x11_fenster(Display* anzeige, std::string_view titel, std::chrono::milliseconds zeit);

}  // namespace guitest
