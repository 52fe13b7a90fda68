// CPU time of one frame of the rename screen's suggestion card with 5,000 rows while it scrolls.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>

#include "hilfe_gui/bildschirm.h"
#include "stil/layout.h"
#include "ui/umbenennen/vorschlaege.h"

namespace {

namespace uu = ui::umbenennen;

std::mutex SPERRE;

double cpu_sekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<uu::Vorschlag> zeilen(std::size_t n) {
    std::vector<uu::Vorschlag> z;
    z.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        uu::Vorschlag v = uu::neuer_vorschlag("/home/anna/Scans/20250314_" + std::to_string(100000 + i) + ".pdf");
        switch (i % 5) {
        case 0: v.stand = uu::Offen{}; break;
        case 4: v.stand = uu::Analysefehler{"Zeitüberschreitung beim Lesen der Antwort"}; v.uebernehmen = false; break;
        default:
            v.stand = uu::Bereit{};
            v.name = "2025-03-14 Rechnung Strom Stadtwerke AB " + std::to_string(i);
            v.schlagwoerter = i % 2 ? "Strom; Abschlag; 2025" : "";
            v.weg = "Textebene";
        }
        z.push_back(std::move(v));
    }
    return z;
}

float bild(std::vector<uu::Vorschlag>& liste, float scroll) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##seite", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::BeginChild("##rumpf");
    ImGui::SetScrollY(scroll);
    // As the page draws it: in its card, the list locked meanwhile.
    std::lock_guard<std::mutex> sperre(SPERRE);
    stil::karte_beginn();
    uu::abschnitt_vorschlaege(liste, true);
    stil::karte_ende();
    const float max = ImGui::GetScrollMaxY();
    ImGui::EndChild();
    ImGui::End();
    ImGui::Render();
    return max;
}

}  // namespace

int main() {
    // The harness's context (fonts, theme, 1180 × 800); frames are drawn here without its read-back.
    guitest::Bildschirm bildschirm;
    std::vector<uu::Vorschlag> liste = zeilen(5000);
    float max = 0.0f;
    for (int i = 0; i < 3; ++i) max = bild(liste, 0.0f);  // settle the layout

    // Scroll from top to bottom and back in 600 frames, the rows changing under the view.
    const int bilder = 600;
    double summe = 0.0, hoechst = 0.0;
    std::vector<double> dauer;
    for (int i = 0; i < bilder; ++i) {
        const float anteil = i < bilder / 2 ? float(i) / (bilder / 2) : float(bilder - i) / (bilder / 2);
        const double t0 = cpu_sekunden();
        max = bild(liste, anteil * max);
        const double d = cpu_sekunden() - t0;
        summe += d;
        hoechst = std::max(hoechst, d);
        dauer.push_back(d);
    }
    std::sort(dauer.begin(), dauer.end());
    std::printf("suggestion card, 5,000 rows, scrolling: mean %.3f ms, p99 %.3f ms, max %.3f ms CPU per frame "
                "(goal: under 4 ms), %d vertices in the last frame\n",
                summe / bilder * 1e3, dauer[dauer.size() * 99 / 100] * 1e3, hoechst * 1e3,
                ImGui::GetDrawData()->TotalVtxCount);
    return 0;
}
