#pragma once
// The window and its frame loop.
#include <functional>
#include <string>
#include <vector>

#include "main/app.h"

struct GLFWwindow;

namespace main {

inline constexpr int FENSTER_BREITE = 1180, FENSTER_HOEHE = 800;  // points
inline constexpr int MINDEST_BREITE = 900, MINDEST_HOEHE = 600;   // points

// The program: opens the window, runs the frame loop until it is closed. 0 after closing; 1 with
// "Error: …" on standard error when no window can be opened.
int main(int argc, char** argv);

// The parts of main() a test can drive without the loop: a window with its GL context, the GUI
// context and both toolkit backends. Null, with the error text in `fehler`, when it cannot open.
struct Fenster {
    GLFWwindow* glfw = nullptr;
    float skala = 1.0f;
};
bool oeffne_fenster(Fenster& fenster, std::string& fehler);
void schliesse_fenster(Fenster& fenster);

// One frame: events already polled; lays out, runs the update, renders and presents.
void zeichne_rahmen(Fenster& fenster, App& app, Rahmen& rahmen);

}  // namespace main
