// Creating a new archive of 2 GiB in 5,000 files (50 folders, sizes spread around 430 KB) against
// what a careful user would do by hand on the same disk: `cp -r` of the tree, then `md5sum` of every
// file of both trees. One run each, after a sync. The goal is at most 1.2 times the manual way.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analyse/gedaechtnis.h"
#include "archiv/anlegen.h"
#include "dateien/md5.h"
#include "hilfe/befehl.h"
#include "hilfe/temp.h"
#include "job/job.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

int main() {
    constexpr std::size_t DATEIEN = 5000, ORDNER = 50;
    constexpr std::uint64_t GESAMT = std::uint64_t{2} << 30;

    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-anlegen-bench-" + std::to_string(::getpid()));
    fs::create_directories(wurzel / "daten");
    ::setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);  // never the user's log

    // The old archive, with its plan (MD5s as the planning would have them).
    archiv::Plan plan;
    plan.quelle = wurzel / "alt";
    plan.ziel = wurzel / "neu";
    std::uint64_t zustand = 88172645463325252ull, bytes = 0;
    std::string puffer;
    for (std::size_t i = 0; i < DATEIEN; ++i) {
        const std::uint64_t mittel = GESAMT / DATEIEN;
        const std::uint64_t groesse = mittel / 2 + (i * 7919 % DATEIEN) * mittel / DATEIEN;  // mittel/2 … 3·mittel/2
        puffer.resize(groesse);
        for (std::size_t k = 0; k + 8 <= puffer.size(); k += 8) {
            zustand ^= zustand << 13, zustand ^= zustand >> 7, zustand ^= zustand << 17;
            std::memcpy(puffer.data() + k, &zustand, 8);
        }
        const std::string ordner = "Ordner " + std::to_string(i % ORDNER);
        const std::string name = "Scan " + std::to_string(i) + ".dat";
        testhilfe::schreibe_datei(plan.quelle / ordner / name, puffer);
        archiv::PlanEintrag e;
        e.quelle = plan.quelle / ordner / name;
        e.alter_pfad = ordner + "/" + name;
        e.md5 = dateien::md5_text(puffer);
        e.neuer_ordner = "Neu/" + ordner;
        e.neuer_name = "2024-01-01 Dokument " + std::to_string(i) + ".dat";
        plan.eintraege.push_back(std::move(e));
        bytes += groesse;
    }
    {
        std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
        analyse::GEDAECHTNIS.geladen = true;  // no memory file to read or write
    }

    std::system("sync");
    Settings settings;  // parallel 4, as the settings come
    auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
    std::atomic<bool> abbrechen{false};
    auto start = std::chrono::steady_clock::now();
    const auto ergebnis = archiv::lege_an(plan, settings, an, abbrechen);
    const double anlegen = bench::sekunden(start);
    if (!ergebnis || ergebnis->kopiert != DATEIEN) {
        std::printf("creation failed: %s\n", ergebnis ? "not every file copied" : ergebnis.fehler().c_str());
        return 1;
    }

    std::system("sync");
    const std::string alt = testhilfe::shell_wort(plan.quelle.string());
    const std::string kopie = testhilfe::shell_wort((wurzel / "kopie").string());
    start = std::chrono::steady_clock::now();
    const auto hand = testhilfe::fuehre_aus("cp -r " + alt + " " + kopie + " && find " + alt +
                                            " -type f -exec md5sum {} + > /dev/null && find " + kopie +
                                            " -type f -exec md5sum {} + > /dev/null");
    const double von_hand = bench::sekunden(start);

    std::printf("new archive of %zu files, %.2f GiB in %zu folders\n", DATEIEN, bytes / double(1 << 30), ORDNER);
    std::printf("  archiv::lege_an (4 workers, fsync, MD5 of every copy): %.2f s\n", anlegen);
    std::printf("  cp -r, then md5sum of both trees:                   %.2f s%s\n", von_hand,
                hand.status == 0 ? "" : " (failed)");
    std::printf("  ratio %.2f (goal <= 1.20)\n", anlegen / von_hand);

    std::error_code ignoriert;
    fs::remove_all(wurzel, ignoriert);
    return 0;
}
