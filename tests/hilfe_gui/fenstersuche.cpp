/*
 * Polls the children of the root window about once a millisecond until a viewable one has the
 * exact title and, if asked for, the right process, or the time is up. At least one search runs,
 * even with a waiting time of zero.
 */
#include "hilfe_gui/fenstersuche.h"

#include <X11/Xatom.h>

#include <string>
#include <thread>

namespace guitest {

namespace {

// A window of another test may vanish while it is looked at: its errors are no reason to end.
int uebergehe_fehler(Display*, XErrorEvent*) { return 0; }

// Returns 0 when the window does not state its process. Xlib delivers items of format 32 as
// unsigned long, even where that has 64 bits, hence the cast.
pid_t prozess_von(Display* d, Window w) {
    Atom art = 0;
    int format = 0;
    unsigned long anzahl = 0, rest = 0;
    unsigned char* daten = nullptr;
    const Atom netwmpid = XInternAtom(d, "_NET_WM_PID", False);
    pid_t pid = 0;
    if (XGetWindowProperty(d, w, netwmpid, 0, 1, False, XA_CARDINAL, &art, &format, &anzahl, &rest, &daten) == Success &&
        daten != nullptr && format == 32 && anzahl == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(daten));
    if (daten) XFree(daten);
    return pid;
}

Window suche(Display* d, std::string_view titel, pid_t prozess) {
    Window wurzel, eltern, *kinder = nullptr;
    unsigned int n = 0;
    XQueryTree(d, DefaultRootWindow(d), &wurzel, &eltern, &kinder, &n);
    Window gefunden = 0;
    for (unsigned int i = 0; i < n && gefunden == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d, kinder[i], &name) && name != nullptr) {
            XWindowAttributes a;
            if (titel == name && XGetWindowAttributes(d, kinder[i], &a) && a.map_state == IsViewable &&
                (prozess == 0 || prozess_von(d, kinder[i]) == prozess))
                gefunden = kinder[i];
            XFree(name);
        }
    }
    if (kinder) XFree(kinder);
    return gefunden;
}

}  // namespace

Window finde_x11_fenster(Display* d, std::string_view titel, std::chrono::milliseconds zeit, pid_t prozess) {
    const auto ende = std::chrono::steady_clock::now() + zeit;
    XSync(d, False);
    // The handler holds for the whole process. The XSync before it leaves earlier errors to the
    // old handler; the one after the loop collects late errors before the old handler returns.
    auto* vorher = XSetErrorHandler(uebergehe_fehler);
    Window w = 0;
    for (;;) {
        w = suche(d, titel, prozess);
        if (w != 0 || std::chrono::steady_clock::now() >= ende) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XSync(d, False);
    XSetErrorHandler(vorher);
    return w;
}

}  // namespace guitest
