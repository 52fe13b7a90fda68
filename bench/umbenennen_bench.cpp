// Throughput of the rename analysis: 64 documents, parallel setting 8, a fake Messages API that
// takes 200 ms per answer. The floor is ceil(64 / 8) rounds of 200 ms; the goal is within 1.15x.
// Also times the apply job on the same 64 PDFs (rename, keywords and note, memory).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "analyse/gedaechtnis.h"
#include "hilfe/fake_claude.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "job/job.h"
#include "ui/umbenennen/analyse_job.h"
#include "ui/umbenennen/uebernahme_job.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;
using namespace ui::umbenennen;

int main() {
    // These constants also enter the floor computed below, so changing one keeps run and floor in
    // step.
    constexpr std::size_t DOKUMENTE = 64, PARALLEL = 8;
    constexpr auto VERZOEGERUNG = std::chrono::milliseconds(200);

    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-bench-" + std::to_string(::getpid()));
    fs::create_directories(wurzel / "daten");
    ::setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);  // never the user's memory

    std::vector<fs::path> dokumente;
    for (std::size_t i = 0; i < DOKUMENTE; ++i) {
        // Document 12 becomes 20250312_100012.pdf. The day repeats after ten files, but the second
        // number differs for each, so no file overwrites another.
        const fs::path pfad = wurzel / "post" / ("2025031" + std::to_string(i % 10) + "_" + std::to_string(100000 + i) + ".pdf");
        // The running number in the text makes the contents differ too, so the 64 documents are
        // not copies of one file.
        testhilfe::schreibe_datei(pfad, testhilfe::einfaches_pdf({"Sehr geehrte Damen und Herren, dies ist Brief Nummer " +
                                                                  std::to_string(i) +
                                                                  " mit der Jahresabrechnung fuer Strom und Gas des "
                                                                  "Jahres 2024 von den Stadtwerken Musterstadt."}));
        dokumente.push_back(pfad);
    }

    testhilfe::FakeClaude fake;
    // The one answer set up here, so the rows do not differ in what the analysis returns, and the
    // time does not depend on the content of the answers.
    fake.sonst(testhilfe::erfolg({{"erkennbar", true},
                                  {"datum", "2025-03-14"},
                                  {"art", "Rechnung"},
                                  {"thema", "Strom"},
                                  {"absender", "Stadtwerke"},
                                  {"personen", nlohmann::json::array()},
                                  {"schlagwoerter", {"Strom", "Gas"}},
                                  {"zusammenfassung", "Die Jahresabrechnung."},
                                  {"sammelscan", false},
                                  {"sicherheit", "hoch"}}));
    fake.feste_verzoegerung(VERZOEGERUNG);

    Settings settings;
    settings.api_key = "sk-bench";
    settings.parallel = PARALLEL;
    // Both jobs work on this one list: the analysis fills in the state of the rows, and the apply
    // job takes them from there. The rows are in the same order as dokumente.
    auto liste = ui::neuer_platz<std::vector<Vorschlag>>();
    for (const auto& p : dokumente) liste->wert.push_back(neuer_vorschlag(p));

    // The sender serves both jobs. Nothing reads the receiver, but it stays alive until main ends.
    auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
    std::atomic<bool> abbrechen{false};
    auto start = std::chrono::steady_clock::now();
    // The rows are read without a lock right after this call, which relies on the analysis being
    // finished when it returns.
    analysiere_dokumente(an, abbrechen, dokumente, settings, true, true, inhalt::Texterkennung::NurWoNoetig, liste);
    const double analyse_s = bench::sekunden(start);

    std::size_t bereit = 0;
    // Rows in any other state, such as a failed analysis, are left out; a count below 64 therefore
    // shows that the time does not stand for a full run.
    for (const auto& z : liste->wert) bereit += std::holds_alternative<Bereit>(z.stand) ? 1 : 0;
    // Integer division rounds the rounds up before the cast: (64 + 8 - 1) / 8 = 8, and 8 * 0.2 s =
    // 1.6 s. The goal of 1.15 thus allows 1.84 s.
    const double grenze = static_cast<double>((DOKUMENTE + PARALLEL - 1) / PARALLEL) *
                          std::chrono::duration<double>(VERZOEGERUNG).count();
    std::printf("analysis of %zu PDFs, parallel %zu, %lld ms per answer: %.3f s, floor %.3f s, ratio %.3f "
                "(goal <= 1.15); %zu rows ready, %zu requests, at most %zu at once\n",
                DOKUMENTE, PARALLEL, static_cast<long long>(VERZOEGERUNG.count()), analyse_s, grenze,
                analyse_s / grenze, bereit, fake.anzahl(), fake.hoechste_gleichzeitigkeit());

    // Has to follow the analysis, whose results in liste are what this job applies. The clock
    // restarts, so the time covers the applying alone.
    start = std::chrono::steady_clock::now();
    uebernehme_vorschlaege(an, abbrechen, liste, true);
    const double anwenden_s = bench::sekunden(start);
    std::size_t umbenannt = 0;
    // The state is read again from the same rows, now after the apply job, so a row that could not
    // be renamed lowers the count but not the divisor of the time per document.
    for (const auto& z : liste->wert) umbenannt += std::holds_alternative<Umbenannt>(z.stand) ? 1 : 0;
    std::printf("apply job on the %zu PDFs (rename, keywords and note, memory): %.3f s, %.1f ms per document, "
                "%zu renamed\n",
                DOKUMENTE, anwenden_s, 1000.0 * anwenden_s / DOKUMENTE, umbenannt);

    std::error_code ignoriert;
    // With an error code, a failed clean-up does not throw and the printed results stand.
    fs::remove_all(wurzel, ignoriert);
    return 0;
}
