#pragma once
// Timing for the benchmark programs.
#include <algorithm>
#include <chrono>

namespace bench {

inline double sekunden(const std::chrono::steady_clock::time_point& seit) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - seit).count();
}

// Best of several runs, so that a cold cache or a busy machine does not decide.
template <class F>
double beste_zeit(int laeufe, F f) {
    double beste = 1e300;
    for (int i = 0; i < laeufe; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        beste = std::min(beste, sekunden(start));
    }
    return beste;
}

}  // namespace bench
