// Throughput of the archive analysis: 2,000 files, 16 requests at once, the fake Claude answering
// each after 50 ms. The ideal is ceil(2000/16) x 50 ms; journal saves (every tenth entry, a
// journal growing to 2,000 entries) and the memory's saves are included. Everything below /tmp.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archiv/journal.h"
#include "hilfe/fake_claude.h"
#include "hilfe/jobtest.h"
#include "hilfe/temp.h"
#include "ui/archiv/analyse_job.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

int main() {
    constexpr int DATEIEN = 2000;
    constexpr int PARALLEL = 16;
    constexpr int VERZOEGERUNG_MS = 50;
    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-analyse-bench-" + std::to_string(::getpid()));
    setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);
    const fs::path archiv = wurzel / "Archiv";
    for (int i = 0; i < DATEIEN; ++i)
        testhilfe::schreibe_datei(archiv / ("Ordner " + std::to_string(i % 40)) / ("Brief " + std::to_string(i) + ".txt"),
                                  testhilfe::brieftext("Brief " + std::to_string(i)));
    testhilfe::frischer_zustand();

    testhilfe::FakeClaude claude;
    claude.feste_verzoegerung(std::chrono::milliseconds(VERZOEGERUNG_MS));
    claude.sonst(testhilfe::erfolg(testhilfe::info("2023-05-01", "Brief", "Strom", "Stadtwerke", {"Strom"}, "Ein Brief.")));

    einstellungen::Settings settings;
    settings.api_key = "sk-bench";
    settings.parallel = PARALLEL;
    auto bestand = ui::neuer_platz<std::shared_ptr<archiv::Bestand>>();
    auto plan = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
    testhilfe::Kanal kanal;
    std::atomic<bool> abbrechen{false};

    const auto start = std::chrono::steady_clock::now();
    // A trial run of all files: the analysis alone, without the planning that follows it.
    ui::archiv::analysiere_und_plane(kanal.an, abbrechen, archiv, {}, settings, bestand, plan, DATEIEN, true, true,
                                     inhalt::Texterkennung::NurWoNoetig);
    const double zeit = bench::sekunden(start);
    kanal.hole();

    const double ideal = std::ceil(DATEIEN / static_cast<double>(PARALLEL)) * VERZOEGERUNG_MS / 1000.0;
    std::printf("analysis of %d files, parallel %d, %d ms per answer: %.2f s, ideal %.2f s, ratio %.3f (goal <= 1.15)\n",
                DATEIEN, PARALLEL, VERZOEGERUNG_MS, zeit, ideal, zeit / ideal);
    std::printf("requests %zu, at once at most %zu, journal entries %zu, summary: %s\n", claude.anzahl(),
                claude.hoechste_gleichzeitigkeit(), archiv::lade_journal(archiv).eintraege.size(),
                kanal.job.ergebnis.value_or("(none)").c_str());
    std::error_code egal;
    fs::remove_all(wurzel, egal);
    return 0;
}
