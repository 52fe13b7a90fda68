// CPU time of one frame with the job panel showing a running job with 10,000 log lines.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include <imgui.h>

#include "hilfe_gui/bildschirm.h"
#include "job/job.h"
#include "stil/schriften.h"
#include "stil/thema.h"
#include "ui/mod/jobpanel.h"

namespace {

// Feeds a job channel with 10,000 log lines and times how long the job panel takes to draw itself,
// first with the log closed, then open. main sets up an ImGui context without a window, bild()
// runs one whole frame, and messe() averages 300 of them. This clock counts only the CPU time of
// the calling thread, so waiting and other threads do not distort the figures.
double cpu_sekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The window fills the whole display. Render() only builds the vertex lists; nothing here passes
// them to a graphics card.
void bild(std::optional<job::Job>& slot) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##seite", nullptr, ImGuiWindowFlags_NoDecoration);
    ui::jobpanel(slot, "umb");
    ImGui::End();
    ImGui::Render();
}

}  // namespace

int main() {
    ImGuiContext* k = ImGui::CreateContext(&guitest::gemeinsamer_atlas());
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing an ini file, so no run inherits window state from an
    // earlier one.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1180.0f, 800.0f);
    // No backend sets the frame time here, so every frame counts as a sixtieth of a second.
    io.DeltaTime = 1.0f / 60.0f;
    io.FontDefault = stil::schrift(stil::Familie::Proportional, 15.0f);
    stil::setze_thema(k);

    auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
    std::optional<job::Job> slot;
    slot.emplace();
    // The slot now owns the receiving end, while an stays here to send more during the
    // measurement.
    slot->empfaenger = std::move(empfaenger);
    an.sende(job::Gesamt{10000});
    // Every seventh line, starting with the first, is an error: 1,429 of the 10,000.
    for (int i = 0; i < 10000; ++i)
        an.sende(job::Zeile{job::Protokollzeile{"2025-03-14 Rechnung " + std::to_string(i) + ".pdf",
                                                "Textebene – 2025-03-14 Rechnung Stadtwerke AB.pdf",
                                                i % 7 == 0 ? job::ProtokollArt::Fehler : job::ProtokollArt::Ok}});
    an.sende(job::Fortschritt{5000});

    auto messe = [&](const char* name) {
        for (int i = 0; i < 5; ++i) bild(slot);  // settle layout and scrolling
        double summe = 0.0, hoechst = 0.0;
        const int bilder = 300;
        for (int i = 0; i < bilder; ++i) {
            // Moves the progress on from 5000 to 5299, so that each frame has news but the total
            // is never reached. It is sent before the clock starts and so is not timed itself.
            an.sende(job::Fortschritt{static_cast<std::uint64_t>(5000 + i)});
            const double t0 = cpu_sekunden();
            bild(slot);
            const double d = cpu_sekunden() - t0;
            summe += d;
            hoechst = std::max(hoechst, d);
        }
        std::printf("%-40s mean %.3f ms, max %.3f ms per frame (goal: under 2 ms), %d vertices\n", name,
                    summe / bilder * 1e3, hoechst * 1e3, ImGui::GetDrawData()->TotalVtxCount);
    };

    messe("job panel, 10,000 lines, log closed");
    // Open the log section (the panel's key "umb" keeps it open from now on).
    ImGui::NewFrame();
    // The open state is stored per window and ID, so the window name and the pushed "umb" must be
    // the same as in bild(). From "###" on, only that part of a label counts for its ID.
    ImGui::Begin("##seite");
    ImGui::PushID("umb");
    ImGui::GetStateStorage()->SetInt(ImGui::GetID("###protokoll"), 1);
    ImGui::PopID();
    ImGui::End();
    // This frame exists only to set the state, so it is closed without being rendered.
    ImGui::EndFrame();
    messe("job panel, 10,000 lines, log open");
    ImGui::DestroyContext(k);
    return 0;
}
