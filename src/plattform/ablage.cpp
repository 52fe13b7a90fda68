#include "plattform/ablage.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <atomic>
#include <mutex>

namespace plattform {

namespace {

std::mutex ABLAGE_SPERRE;
std::vector<std::filesystem::path> ABGELEGT;
std::atomic<bool> ZIEHT{false};

// The watch sits in Xlib's conversion of wire events for ClientMessage: it sees every such event
// once, when it is read from the connection, and hands it on unchanged to GLFW. It runs with the
// display locked, so it may only compare values; the atoms are looked up before it is installed.
Atom XDND_ENTER = None, XDND_LEAVE = None, XDND_DROP = None;
Bool (*VORIGE_UMWANDLUNG)(Display*, XEvent*, xEvent*) = nullptr;

Bool wandle_um(Display* anzeige, XEvent* ereignis, xEvent* draht) {
    const Bool ergebnis = VORIGE_UMWANDLUNG != nullptr ? VORIGE_UMWANDLUNG(anzeige, ereignis, draht) : False;
    if (ergebnis && ereignis->type == ClientMessage) {  // an event the converter dropped is not looked at
        const Atom art = ereignis->xclient.message_type;
        if (art == XDND_ENTER)
            ZIEHT.store(true);
        else if (art == XDND_LEAVE || art == XDND_DROP)
            ZIEHT.store(false);
    }
    return ergebnis;
}

void beim_ablegen(GLFWwindow*, int anzahl, const char** pfade) {
    std::vector<std::filesystem::path> neu;
    for (int i = 0; i < anzahl; ++i)
        if (pfade[i] != nullptr && *pfade[i] != '\0') neu.emplace_back(pfade[i]);
    ZIEHT.store(false);
    lege_ab(neu);
}

}  // namespace

void beobachte_ablage(GLFWwindow* fenster) {
    glfwSetDropCallback(fenster, beim_ablegen);
    Display* anzeige = glfwGetX11Display();
    if (anzeige == nullptr) return;
    ZIEHT.store(false);
    XDND_ENTER = XInternAtom(anzeige, "XdndEnter", False);
    XDND_LEAVE = XInternAtom(anzeige, "XdndLeave", False);
    XDND_DROP = XInternAtom(anzeige, "XdndDrop", False);
    XLockDisplay(anzeige);
    const auto vorige = XESetWireToEvent(anzeige, ClientMessage, wandle_um);
    if (vorige != wandle_um) VORIGE_UMWANDLUNG = vorige;  // installed twice on one connection: keep the first
    XUnlockDisplay(anzeige);
}

std::vector<std::filesystem::path> nimm_abgelegte() {
    std::lock_guard<std::mutex> g(ABLAGE_SPERRE);
    std::vector<std::filesystem::path> pfade;
    pfade.swap(ABGELEGT);
    return pfade;
}

bool zieht_ueber_fenster() { return ZIEHT.load(); }

void lege_ab(const std::vector<std::filesystem::path>& pfade) {
    std::lock_guard<std::mutex> g(ABLAGE_SPERRE);
    ABGELEGT.insert(ABGELEGT.end(), pfade.begin(), pfade.end());
}

}  // namespace plattform
