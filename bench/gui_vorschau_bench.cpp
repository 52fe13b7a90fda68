// CPU time of one frame of the transfer screen's preview of 20,000 pairs while its list scrolls; and
// of the first frame, which counts and filters the pairs.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "hilfe_gui/beispiele.h"
#include "hilfe_gui/bildschirm.h"
#include "stil/layout.h"
#include "ui/uebertragen/vorschau.h"
#include "seitenbild.h"
#include "zeitmessung.h"

namespace {

// As the page draws it: the preview's copy taken under its lock, the section in its card.
void bild(std::mutex& sperre, const std::shared_ptr<const uebertragen::Vorschau>& zelle,
          ui::uebertragen::Vorschauansicht& ansicht) {
    bench::seitenbild([&] {
        std::shared_ptr<const uebertragen::Vorschau> vorschau;
        {
            std::lock_guard<std::mutex> g(sperre);
            vorschau = zelle;
        }
        std::string aktion;
        stil::karte_beginn();
        ui::uebertragen::abschnitt_vorschau(ansicht, vorschau, false, aktion);
        stil::karte_ende();
    });
}

}  // namespace

int main() {
    guitest::Bildschirm bildschirm;
    std::mutex sperre;
    const std::shared_ptr<const uebertragen::Vorschau> vorschau = guitest::beispielvorschau(20'000);
    ui::uebertragen::Vorschauansicht ansicht;
    const double t0 = bench::cpu_sekunden();
    bild(sperre, vorschau, ansicht);
    const double erstes = (bench::cpu_sekunden() - t0) * 1e3;
    for (int i = 0; i < 3; ++i) bild(sperre, vorschau, ansicht);

    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(400.0f, 200.0f);  // over the list
    const int bilder = 600;
    float weiteste = 0.0f;  // how far the list was scrolled, in points
    const bench::Bildzeiten z = bench::miss_bilder(bilder, [&](int i) {
        io.MouseWheel = i < bilder / 2 ? -3.0f : 3.0f;
        bild(sperre, vorschau, ansicht);
        if (const ImGuiWindow* w = ImGui::GetCurrentContext()->HoveredWindow) weiteste = std::max(weiteste, w->Scroll.y);
    });
    std::printf("transfer preview, 20,000 pairs, scrolling %.0f points: mean %.3f ms, p99 %.3f ms, max %.3f ms CPU per "
                "frame (goal: under 2 ms); first frame with counting %.3f ms\n",
                weiteste, z.mittel, z.p99, z.hoechst, erstes);
    return 0;
}
