#pragma once
// Window tests: whether a display is there, and pictures of the window saved beside the test program.
#include <filesystem>
#include <string>

struct GLFWwindow;

namespace guitest {

bool hat_anzeige();

// The folder of the running test program (build/).
std::filesystem::path bauordner();

// Saves what the window shows as <bauordner>/<name>.png; false when it could not be taken.
bool fotografiere(GLFWwindow* fenster, const std::string& name);

}  // namespace guitest
