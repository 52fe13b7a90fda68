#include "hilfe_gui/fenstermaus.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace guitest {

namespace {

// Sends the event to the window and waits until the server has handled it: what it sends back is
// then in our queue.
void sende(GLFWwindow* fenster, XEvent& e, long maske) {
    Display* d = glfwGetX11Display();
    XSendEvent(d, glfwGetX11Window(fenster), True, maske, &e);
    XSync(d, False);
}

}  // namespace

void zeige_auf(GLFWwindow* fenster, float skala, ImVec2 punkt) {
    const double x = punkt.x * skala, y = punkt.y * skala;
    glfwSetCursorPos(fenster, x, y);
    Display* d = glfwGetX11Display();
    XEvent e{};
    e.xcrossing.type = EnterNotify;
    e.xcrossing.display = d;
    e.xcrossing.window = glfwGetX11Window(fenster);
    e.xcrossing.root = DefaultRootWindow(d);
    e.xcrossing.time = CurrentTime;
    e.xcrossing.x = static_cast<int>(x);
    e.xcrossing.y = static_cast<int>(y);
    e.xcrossing.mode = NotifyNormal;
    e.xcrossing.detail = NotifyNonlinear;
    e.xcrossing.same_screen = True;
    sende(fenster, e, EnterWindowMask);
}

void linke_maustaste(GLFWwindow* fenster, bool unten) {
    Display* d = glfwGetX11Display();
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(fenster, &x, &y);
    XEvent e{};
    e.xbutton.type = unten ? ButtonPress : ButtonRelease;
    e.xbutton.display = d;
    e.xbutton.window = glfwGetX11Window(fenster);
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.time = CurrentTime;
    e.xbutton.x = static_cast<int>(x);
    e.xbutton.y = static_cast<int>(y);
    e.xbutton.state = unten ? 0 : Button1Mask;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    sende(fenster, e, unten ? ButtonPressMask : ButtonReleaseMask);
}

}  // namespace guitest
