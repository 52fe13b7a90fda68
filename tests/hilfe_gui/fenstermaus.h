#pragma once
// The real window's mouse as the X server reports it: the pointer over the window, and a button
// press that stays down through the frames drawn until its release, as a hand holds it.
#include <imgui.h>

struct GLFWwindow;

namespace guitest {

// Puts the pointer on a point of the window, in the layout's points (skala pixels each), and lets
// the window know it entered, so the toolkit follows it also without the keyboard focus.
void zeige_auf(GLFWwindow* fenster, float skala, ImVec2 punkt);

// Presses (unten) or releases the left button at the pointer's place. The event is in the window's
// queue when this returns, for the next glfwPollEvents.
void linke_maustaste(GLFWwindow* fenster, bool unten);

}  // namespace guitest
