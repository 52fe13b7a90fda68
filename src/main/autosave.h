#pragma once
// Settings are saved once they have stayed unchanged for 0.7 s after a change.
#include <chrono>

#include "main/app.h"

namespace main {

inline constexpr std::chrono::milliseconds SPEICHERPAUSE{700};

// One frame's autosave step at time `jetzt`; true while a save is pending, and after a failed
// save, whose message needs one more frame (repaint wanted).
bool speichere_nach_pause(App& app, Zeitpunkt jetzt);

}  // namespace main
