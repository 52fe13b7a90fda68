#pragma once
// The desktop clipboard, through the connection of the program's window to the display.
#include <optional>
#include <string>

namespace plattform {

// The clipboard's text; none when it holds no text or there is no window (tests without display).
std::optional<std::string> lies_zwischenablage();
void setze_zwischenablage(const std::string& text);

}  // namespace plattform
