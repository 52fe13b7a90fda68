#include "hilfe_gui/fenstermaus.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace guitest {

void linke_maustaste(GLFWwindow* fenster, bool unten) {
    Display* d = glfwGetX11Display();
    const Window w = glfwGetX11Window(fenster);
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(fenster, &x, &y);
    XEvent e{};
    e.xbutton.type = unten ? ButtonPress : ButtonRelease;
    e.xbutton.display = d;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.time = CurrentTime;
    e.xbutton.x = static_cast<int>(x);
    e.xbutton.y = static_cast<int>(y);
    e.xbutton.state = unten ? 0 : Button1Mask;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(d, w, True, unten ? ButtonPressMask : ButtonReleaseMask, &e);
    // Once the server has handled the request, the event it sent back is in our queue.
    XSync(d, False);
}

}  // namespace guitest
