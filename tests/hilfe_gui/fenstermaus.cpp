#include "hilfe_gui/fenstermaus.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace guitest {

namespace {

// The fields a pointer event of the window has at the pixel x, y.
template <class Ereignis>
void fuelle(Ereignis& e, int art, GLFWwindow* fenster, double x, double y) {
    Display* d = glfwGetX11Display();
    e.type = art;
    e.display = d;
    e.window = glfwGetX11Window(fenster);
    e.root = DefaultRootWindow(d);
    e.time = CurrentTime;
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    e.same_screen = True;
}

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
    XEvent e{};
    fuelle(e.xcrossing, EnterNotify, fenster, x, y);
    e.xcrossing.mode = NotifyNormal;
    e.xcrossing.detail = NotifyNonlinear;
    sende(fenster, e, EnterWindowMask);
}

void linke_maustaste(GLFWwindow* fenster, bool unten) {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(fenster, &x, &y);
    XEvent e{};
    fuelle(e.xbutton, unten ? ButtonPress : ButtonRelease, fenster, x, y);
    e.xbutton.state = unten ? 0 : Button1Mask;
    e.xbutton.button = Button1;
    sende(fenster, e, unten ? ButtonPressMask : ButtonReleaseMask);
}

}  // namespace guitest
