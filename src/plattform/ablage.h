#pragma once
// Files and folders dropped onto the window, and whether something is being dragged over it.
#include <filesystem>
#include <vector>

struct GLFWwindow;

namespace plattform {

// Installs the drop callback and, on X11, a watch for the drag-and-drop protocol's enter, leave and
// drop messages, so the window can show its overlay while files hover over it. GLFW's own handling
// of those messages is left untouched. Call once per window, before the GUI toolkit's backend.
void beobachte_ablage(GLFWwindow* fenster);

// The paths dropped since the last call, in drop order; empty when nothing was dropped.
std::vector<std::filesystem::path> nimm_abgelegte();

// True while files are dragged over the window (between the protocol's enter and its leave or drop).
bool zieht_ueber_fenster();

// Hands paths to the window as if they had been dropped (the same way the drop callback does).
void lege_ab(const std::vector<std::filesystem::path>& pfade);

}  // namespace plattform
