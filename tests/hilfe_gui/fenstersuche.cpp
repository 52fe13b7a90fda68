#include "hilfe_gui/fenstersuche.h"

#include <string>
#include <thread>

namespace guitest {

namespace {

Window suche(Display* d, std::string_view titel) {
    Window wurzel, eltern, *kinder = nullptr;
    unsigned int n = 0;
    XQueryTree(d, DefaultRootWindow(d), &wurzel, &eltern, &kinder, &n);
    Window gefunden = 0;
    for (unsigned int i = 0; i < n && gefunden == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d, kinder[i], &name) && name != nullptr) {
            XWindowAttributes a;
            if (titel == name && XGetWindowAttributes(d, kinder[i], &a) && a.map_state == IsViewable) gefunden = kinder[i];
            XFree(name);
        }
    }
    if (kinder) XFree(kinder);
    return gefunden;
}

}  // namespace

Window finde_x11_fenster(Display* d, std::string_view titel, std::chrono::milliseconds zeit) {
    const auto ende = std::chrono::steady_clock::now() + zeit;
    for (;;) {
        if (Window w = suche(d, titel)) return w;
        if (std::chrono::steady_clock::now() >= ende) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace guitest
