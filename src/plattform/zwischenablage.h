#pragma once
// The desktop clipboard, through the window's connection to the display.
#include <optional>
#include <string>

struct GLFWwindow;

namespace plattform {

// The clipboard's text; none when it holds no text or there is no window.
std::optional<std::string> lies_zwischenablage(GLFWwindow* fenster);
void setze_zwischenablage(GLFWwindow* fenster, const std::string& text);

}  // namespace plattform
