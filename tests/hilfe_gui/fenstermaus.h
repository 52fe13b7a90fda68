#pragma once
// The real window's mouse button as the X server reports it: a press stays down through the frames
// drawn until the release, as a hand holds it, instead of lasting a single frame.
struct GLFWwindow;

namespace guitest {

// Presses (unten) or releases the left button over the window, at the pointer's place; the event is
// in the window's queue when this returns, for the next glfwPollEvents.
void linke_maustaste(GLFWwindow* fenster, bool unten);

}  // namespace guitest
