#pragma once
// Finds a program's top-level window on the X display by its title (for window tests and benches).
#include <X11/Xlib.h>

#include <sys/types.h>

#include <chrono>
#include <string_view>

namespace guitest {

// The first mapped child of the root window titled exactly `titel`, waiting up to `zeit`; 0 if none.
// With a `prozess`, only a window of that process counts (_NET_WM_PID): window tests run side by side on
// one display, and another test's window of the same title must not be taken for it.
Window finde_x11_fenster(Display* anzeige, std::string_view titel, std::chrono::milliseconds zeit, pid_t prozess = 0);

}  // namespace guitest
