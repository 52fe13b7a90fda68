#include "plattform/zwischenablage.h"

#include <GLFW/glfw3.h>

namespace plattform {

std::optional<std::string> lies_zwischenablage(GLFWwindow* fenster) {
    if (fenster == nullptr) return std::nullopt;
    const char* text = glfwGetClipboardString(fenster);
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

void setze_zwischenablage(GLFWwindow* fenster, const std::string& text) {
    if (fenster != nullptr) glfwSetClipboardString(fenster, text.c_str());
}

}  // namespace plattform
