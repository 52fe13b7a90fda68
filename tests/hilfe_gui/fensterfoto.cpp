/*
 * Tells whether DISPLAY is set and saves a window's picture beside the test program through the
 * external command "import".
 */
#include "hilfe_gui/fensterfoto.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <cstdlib>

namespace guitest {

namespace fs = std::filesystem;

bool hat_anzeige() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

fs::path bauordner() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool fotografiere(GLFWwindow* fenster, const std::string& name) {
    const fs::path bild = bauordner() / (name + ".png");
    std::error_code fehler;
    // An older picture must go first, or the check for the file below could find that one.
    fs::remove(bild, fehler);
    const Window w = glfwGetX11Window(fenster);
    const std::string befehl = "import -window " + std::to_string(w) + " '" + bild.string() + "' 2>/dev/null";
    return std::system(befehl.c_str()) == 0 && fs::exists(bild, fehler);
}

}  // namespace guitest
