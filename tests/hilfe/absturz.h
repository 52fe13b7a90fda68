#pragma once
// Crash tests: work run in a child process that is killed by SIGKILL at a chosen crash point
// (gemein::haltepunkt), so the test can look at what the files are left like.
#include <chrono>
#include <filesystem>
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

// Makes at the path what a rename killed between claiming the name and the rename leaves where the
// file system refuses the no-replace flag: a link to "/dev/null/aktenlotse-umbenennung-…" naming
// the pid of a process that has ended, or with `laufend` that of this test, which runs, and the
// origin this process has now (dateien::eigene_herkunft).
void lege_platzhalter_an(const std::filesystem::path& pfad, bool laufend = false);

}  // namespace testhilfe
