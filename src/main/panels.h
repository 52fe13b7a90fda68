#pragma once
// The four panels of the window: header, navigation, status line and the central area.
#include <string>

#include <imgui.h>

#include "main/app.h"

namespace main {

inline constexpr float KOPF_HOEHE = 44.0f;
inline constexpr float NAVIGATION_BREITE = 220.0f;

// Lays out the four panels over the whole window and draws their contents.
void zeichne_panels(App& app, bool& neu_zeichnen);

// Header: gradient, banner, bottom line, product name and subtitle, painted into the rectangle.
void kopfzeile(std::optional<ImTextureID> logo, ImVec2 oben_links, ImVec2 groesse);

// Navigation: screen buttons, usage since start, settings button, light/dark toggle.
void navigation(App& app);

// One navigation button; true when it was clicked in this frame.
bool navigationsknopf(char32_t symbol, const char* text, bool gewaehlt);

// Status line: icon and text, red after an error and grey otherwise.
void fusszeile(const std::string& status, bool fehler);
void statuszeile(const std::string& status, bool fehler, ImU32 farbe);

// Central area: the screen dispatch.
void mittelfeld(App& app, bool& neu_zeichnen);

// The overlay while files are dragged over the window, with the hint for the screen shown.
void zeichne_ablageflaeche(Seite seite);
const char* ablagehinweis(Seite seite);

}  // namespace main
