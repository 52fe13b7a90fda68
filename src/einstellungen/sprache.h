#pragma once
// The process-wide language flag: written once before the first frame, then read by every thread.
#include <atomic>
#include <string>

namespace einstellungen {

// True: English texts; false: German. Relaxed atomic so worker threads read it without a lock.
extern std::atomic<bool> ENGLISCH;

// Picks the German or the English text of a pair by the language flag.
inline const char* tr(const char* deutsch, const char* englisch) {
    return ENGLISCH.load(std::memory_order_relaxed) ? englisch : deutsch;
}

}  // namespace einstellungen
