#include "plattform/zwischenablage.h"

#include <GLFW/glfw3.h>

namespace plattform {

// The window whose GL context is current on the main thread is the program's one window.
std::optional<std::string> lies_zwischenablage() {
    GLFWwindow* fenster = glfwGetCurrentContext();
    if (fenster == nullptr) return std::nullopt;
    const char* text = glfwGetClipboardString(fenster);
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

void setze_zwischenablage(const std::string& text) {
    if (GLFWwindow* fenster = glfwGetCurrentContext()) glfwSetClipboardString(fenster, text.c_str());
}

}  // namespace plattform
