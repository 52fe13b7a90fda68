// Loading and saving the analysis journal of an archive of 100,000 files: time of each, and the peak
// memory each adds beyond what the process held before, against the file's size. Below /tmp.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archiv/journal.h"
#include "speicher.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

namespace {

// Measures the journal in three steps, each passed to bench::im_kind: write it, load it, then load
// it again and save it with one more entry. The steps hand each other nothing but the journal
// file, so their order matters, and the data folder must be set in the environment before the
// first one. The file's size, read after the first step, is the yardstick for both memory figures.
constexpr int EINTRAEGE = 100000;

// Builds entry i from its number alone, so every run writes the same journal. For i = 100 the path
// is "Ordner 3/Unterordner 9/Scan_2023100100.pdf" and the size 100700.
archiv::Eintrag beispiel(int i) {
    archiv::Eintrag e;
    e.rel = "Ordner " + std::to_string(i % 97) + "/Unterordner " + std::to_string(i % 13) + "/Scan_2023" +
            std::to_string(100000 + i) + ".pdf";
    e.groesse = 100000 + static_cast<std::uint64_t>(i) * 7;
    e.geaendert = 1600000000 + i;
    char md5[40];
    // The product wraps at 32 bits, and as the factor is odd, different i still give different
    // keys. i = 1 gives 24 zeros followed by 9e3779b1.
    std::snprintf(md5, sizeof md5, "%032x", i * 2654435761u);
    e.md5 = md5;
    analyse::Ergebnis r;
    r.info.erkennbar = true;
    r.info.datum = "2023-05-01";
    r.info.art = "Rechnung";
    r.info.thema = "Strom Jahresabrechnung " + std::to_string(i % 50);
    r.info.absender = "Stadtwerke Musterstadt";
    r.info.personen = {"MM"};
    r.info.schlagwoerter = {"Strom", "Zähler", "Abschlag", "Nachzahlung"};
    r.info.zusammenfassung = "Die Stadtwerke rechnen den Stromverbrauch des Jahres ab und fordern eine Nachzahlung.";
    r.info.sicherheit = "hoch";
    r.weg = "Textebene";
    r.seiten = 2;
    e.ergebnis = std::move(r);
    return e;
}

}  // namespace

int main() {
    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-journal-bench-" + std::to_string(::getpid()));
    fs::create_directories(wurzel);
    setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);
    const fs::path quelle = wurzel / "Archiv";
    bench::im_kind([&] {
        archiv::Journal j = archiv::lade_journal(quelle);
        for (int i = 0; i < EINTRAEGE; ++i) archiv::trage_ein(j, beispiel(i));
        if (!archiv::speichere_journal(j)) std::printf("could not write the journal\n");
    });
    // This overload of file_size throws when there is no file, so without a written journal the
    // run ends here.
    const double groesse = static_cast<double>(fs::file_size(archiv::journal_pfad(quelle)));
    std::printf("journal of %d entries, %.1f MB\n", EINTRAEGE, groesse / 1e6);
    // Text still in the buffer would be copied into a forked process and could be printed twice.
    std::fflush(stdout);

    bench::im_kind([&] {
        // Has to come before the load: VmHWM is the highest resident size so far, and an earlier
        // peak would hide what loading adds.
        bench::spitze_zuruecksetzen();
        const long vorher = bench::status_kib("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const archiv::Journal j = archiv::lade_journal(quelle);
        const double zeit = bench::sekunden(start);
        const double mehr = (bench::status_kib("VmHWM:") - vorher) * 1024.0;
        std::printf("load: %.0f ms, %zu entries, peak +%.1f MB = %.2f x file size\n", zeit * 1e3, j.eintraege.size(),
                    mehr / 1e6, mehr / groesse);
    });
    bench::im_kind([&] {
        archiv::Journal j = archiv::lade_journal(quelle);
        // The indices written above end at EINTRAEGE - 1, so this path is new to the journal.
        archiv::trage_ein(j, beispiel(EINTRAEGE));
        // Peak of the whole process while it holds the journal and saves it, against the file.
        bench::spitze_zuruecksetzen();
        // Taken with the journal already loaded, so the difference below is what saving adds on
        // top; this value itself is printed as the memory held.
        const long vorher = bench::status_kib("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const bool ok = archiv::speichere_journal(j).ok();
        const double zeit = bench::sekunden(start);
        const double mehr = (bench::status_kib("VmHWM:") - vorher) * 1024.0;
        std::printf("save (fsync, read-back): %.0f ms%s, peak +%.1f MB = %.2f x file size; journal held: %.1f MB = %.2f x\n",
                    zeit * 1e3, ok ? "" : " FAILED", mehr / 1e6, mehr / groesse, vorher * 1024.0 / 1e6,
                    vorher * 1024.0 / groesse);
    });
    // Any value keeps the folder for a look at the journal, even an empty one.
    if (std::getenv("BEHALTEN") != nullptr) return 0;
    std::error_code egal;
    fs::remove_all(wurzel, egal);
    return 0;
}
