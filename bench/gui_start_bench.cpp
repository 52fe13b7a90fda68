// Start-up and idle cost of the program (needs a display, e.g. under xvfb-run): time from starting
// it to its window being mapped and to its first drawn frame (the central panel no longer black),
// and its CPU use while it sits idle.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "hilfe/temp.h"
#include "hilfe_gui/fenstersuche.h"
#include "zeitmessung.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// True once the window shows a drawn frame: a pixel inside the central panel is no longer black.
bool gezeichnet(Display* d, Window w) {
    XImage* bild = XGetImage(d, w, 600, 400, 1, 1, AllPlanes, ZPixmap);
    if (bild == nullptr) return false;
    const unsigned long pixel = XGetPixel(bild, 0, 0);
    XDestroyImage(bild);
    return (pixel & 0xFFFFFF) != 0;
}

double cpu_sekunden(pid_t pid) {
    std::ifstream ein("/proc/" + std::to_string(pid) + "/stat");
    std::string zeile;
    std::getline(ein, zeile);
    std::istringstream felder(zeile.substr(zeile.rfind(')') + 2));
    std::string feld;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && felder >> feld; ++i) {
        if (i == 14) utime = std::stoull(feld);
        if (i == 15) stime = std::stoull(feld);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("gui_start_bench: no display (run under xvfb-run)\n");
        return 0;
    }
    testhilfe::TempOrdner t;
    setenv("AKTENLOTSE_DATENORDNER", (t / "daten").c_str(), 1);

    const fs::path programm = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "aktenlotse";
    std::string pfad = programm.string(), lang = "--lang", de = "de";
    char* argv[] = {pfad.data(), lang.data(), de.data(), nullptr};
    Display* d = XOpenDisplay(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (d == nullptr || posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::printf("could not start %s\n", pfad.c_str());
        return 1;
    }
    const Window w = guitest::finde_x11_fenster(d, "Aktenlotse", 20s, pid);
    std::printf("program start to window mapped: %.1f ms\n", bench::sekunden(start) * 1e3);
    while (w != 0 && !gezeichnet(d, w) && bench::sekunden(start) < 20) std::this_thread::sleep_for(1ms);
    std::printf("program start to first drawn frame: %.1f ms (goal < 300 ms)\n", bench::sekunden(start) * 1e3);

    std::this_thread::sleep_for(1s);  // the frames after start settle
    const double vorher = cpu_sekunden(pid);
    std::this_thread::sleep_for(5s);
    const double cpu = cpu_sekunden(pid) - vorher;
    std::printf("CPU while idle: %.2f %% of one core over 5 s (goal ~0 %%)\n", cpu / 5.0 * 100.0);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    return 0;
}
