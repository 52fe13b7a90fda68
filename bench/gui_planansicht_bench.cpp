// CPU time of one frame of the archive screen's plan view with a plan of 50,000 entries, every folder
// opened, while its tree scrolls; and of the first frame, which groups the plan.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include <imgui.h>
#include <imgui_internal.h>

#include "hilfe_gui/beispiele.h"
#include "hilfe_gui/bildschirm.h"
#include "stil/layout.h"
#include "ui/archiv/planansicht.h"
#include "ui/archiv/plangruppen.h"
#include "seitenbild.h"
#include "zeitmessung.h"

namespace {

// As the page draws it: the plan's copy taken under its lock, the section in its card.
void bild(std::mutex& sperre, const std::shared_ptr<const archiv::Plan>& zelle, ui::archiv::Planansicht& ansicht) {
    bench::seitenbild([&] {
        std::shared_ptr<const archiv::Plan> plan;
        {
            std::lock_guard<std::mutex> g(sperre);
            plan = zelle;
        }
        stil::karte_beginn();
        ui::archiv::abschnitt_plan(ansicht, plan);
        stil::karte_ende();
    });
}

}  // namespace

int main() {
    guitest::Bildschirm bildschirm;
    std::mutex sperre;
    const std::shared_ptr<const archiv::Plan> plan = guitest::beispielplan(50'000);
    ui::archiv::Planansicht ansicht;
    (void)ui::archiv::gruppiere_plan(plan);  // warm: the first pass also pays for fresh memory
    const double g0 = bench::cpu_sekunden();
    const auto gruppen = ui::archiv::gruppiere_plan(plan);
    const double gruppieren = (bench::cpu_sekunden() - g0) * 1e3;
    const double t0 = bench::cpu_sekunden();
    bild(sperre, plan, ansicht);
    const double erstes = (bench::cpu_sekunden() - t0) * 1e3;
    for (const auto& gruppe : ansicht.gruppen->gruppen) ansicht.offen.insert(gruppe.ordner);
    for (int i = 0; i < 3; ++i) bild(sperre, plan, ansicht);

    // The pointer over the tree; the wheel scrolls it down and back up again.
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(400.0f, 400.0f);
    const int bilder = 600;
    float weiteste = 0.0f;  // how far the tree was scrolled, in points
    const bench::Bildzeiten z = bench::miss_bilder(bilder, [&](int i) {
        io.MouseWheel = i < bilder / 2 ? -6.0f : 6.0f;
        bild(sperre, plan, ansicht);
        if (const ImGuiWindow* w = ImGui::GetCurrentContext()->HoveredWindow) weiteste = std::max(weiteste, w->Scroll.y);
    });
    std::printf("plan view, 50,000 entries in %zu folders, all opened, scrolling %.0f points: mean %.3f ms, p99 %.3f "
                "ms, max %.3f ms CPU per frame (goal: under 2 ms); first frame with grouping %.3f ms, of it grouping %.3f ms\n",
                ansicht.gruppen->gruppen.size(), weiteste, z.mittel, z.p99, z.hoechst, erstes, gruppieren);
    return 0;
}
