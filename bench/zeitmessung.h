#pragma once
// Timing for the benchmark programs.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

// CPU time of the calling thread, in seconds.
inline double cpu_sekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time per frame over a run of frames, in milliseconds.
struct Bildzeiten {
    double mittel = 0.0, p99 = 0.0, hoechst = 0.0;
};

// Calls bild(i) for i = 0 … anzahl-1 and measures each call.
template <class F>
Bildzeiten miss_bilder(int anzahl, F bild) {
    std::vector<double> dauer;
    double summe = 0.0;
    for (int i = 0; i < anzahl; ++i) {
        const double a = cpu_sekunden();
        bild(i);
        const double d = cpu_sekunden() - a;
        summe += d;
        dauer.push_back(d);
    }
    std::sort(dauer.begin(), dauer.end());
    if (dauer.empty()) return {};
    return {summe / anzahl * 1e3, dauer[dauer.size() * 99 / 100] * 1e3, dauer.back() * 1e3};
}

}  // namespace bench
