#pragma once
// Crash tests: work run in a child process that is killed by SIGKILL at a chosen crash point
// (gemein::haltepunkt), so the test can look at what the files are left like.
#include <chrono>
#include <functional>
#include <string>

namespace testhilfe {

enum class Absturz {
    Getoetet,      // the child reached the point and was killed there
    NichtErreicht, // the child ended without reaching it
    Haengt,        // it neither reached the point nor ended within a minute (killed as well)
};

// Forks; the child runs arbeit. When a thread of it reaches the point for the mal-th time (counted
// over all threads), that thread stops and the parent kills the whole child with SIGKILL; the other
// threads run on until the signal lands, as they would in a real crash.
Absturz toete_bei(const std::string& punkt, int mal, const std::function<void()>& arbeit);

// Forks; the child runs arbeit and is killed by SIGKILL after the delay, wherever it is by then.
// True when it was still running.
bool getoetet_nach(std::chrono::microseconds verzoegerung, const std::function<void()>& arbeit);

}  // namespace testhilfe
