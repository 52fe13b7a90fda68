#pragma once
// A row of controls that ask for work: drawn disabled while the screen is busy, and what they ask
// for reaches the action slot only when it is not (a click in the frame a job started is dropped).
#include <string>
#include <utility>

#include <imgui.h>

namespace ui {

// zeichne(std::string& gewuenscht) draws the controls and writes the action they ask for.
template <class Zeichne>
void aktionszeile(bool beschaeftigt, std::string& aktion, Zeichne&& zeichne) {
    ImGui::BeginDisabled(beschaeftigt);
    std::string gewuenscht;
    zeichne(gewuenscht);
    ImGui::EndDisabled();
    if (!beschaeftigt && !gewuenscht.empty()) aktion = std::move(gewuenscht);
}

}  // namespace ui
