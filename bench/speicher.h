#pragma once
// Memory figures for the benchmark programs, read from /proc/self/status.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status such as "VmRSS:" in KiB; -1 when it is missing.
inline long status_kib(const std::string& feld) {
    std::ifstream status("/proc/self/status");
    std::string zeile;
    while (std::getline(status, zeile))
        if (zeile.rfind(feld, 0) == 0) return std::strtol(zeile.c_str() + feld.size(), nullptr, 10);
    return -1;
}

// The peak memory so far (VmHWM) in KiB.
inline long spitze_kib() { return status_kib("VmHWM:"); }

// Lets VmHWM start again from the present size.
inline void spitze_zuruecksetzen() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs f in a child process of its own, so that its peak memory is its own, and waits for it.
template <class F>
void im_kind(F f) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        f();
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
}

}  // namespace bench
