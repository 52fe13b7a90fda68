#pragma once
// One frame of a screen part as the page draws it, without reading the drawing back: for the GUI
// frame benches, inside the context of a guitest::Bildschirm.
#include <imgui.h>

namespace bench {

template <class Zeichne>
void seitenbild(Zeichne zeichne) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##seite", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::BeginChild("##rumpf");
    zeichne();
    ImGui::EndChild();
    ImGui::End();
    ImGui::Render();
}

}  // namespace bench
