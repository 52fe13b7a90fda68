// Planning an analysed archive against the fake Claude. Prints, for 5,000 documents from 300
// senders with parallel 8 and 100 ms per answer, the wall time beside the lower bound the requests
// alone set (per stage: rounds of requests over its workers, times 100 ms), the time of the same
// planning without any answer delay (an upper bound of the local work), and the peak memory of
// planning 50,000 documents. Everything is made below /tmp.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "archiv/plane.h"
#include "dateien/md5.h"
#include "hilfe/fake_claude.h"
#include "hilfe/planung_fake.h"
#include "hilfe/temp.h"
#include "job/job.h"
#include "speicher.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;
using testhilfe::Planungsstufe;

namespace {

constexpr int ABSENDER = 300;
constexpr int PARALLEL = 8;
constexpr auto VERZOEGERUNG = std::chrono::milliseconds(100);

// Spreads the documents evenly: 0, 300 and 600 share a sender, and with 5,000 documents each
// sender has 16 or 17.
std::string absender(int i) { return "Absender " + std::to_string(i % ABSENDER); }

// An archive of `anzahl` analysed files with its journal.
void baue_archiv(const fs::path& ordner, int anzahl) {
    archiv::Journal journal = archiv::lade_journal(ordner);
    const char* arten[] = {"Rechnung", "Bescheid", "Brief"};
    for (int i = 0; i < anzahl; ++i) {
        char rel[64];
        std::snprintf(rel, sizeof rel, "Post/%03d/scan_%06d.pdf", i % 97, i);
        testhilfe::schreibe_datei(ordner / rel, "Inhalt " + std::to_string(i));
        archiv::Eintrag e;
        e.rel = rel;
        // The file has to be written before this point, because its details and its MD5 are read
        // back from disk, so that the journal entry matches the real file.
        archiv::lies_dateiangaben(ordner / rel, e.groesse, e.geaendert);
        e.md5 = dateien::md5_datei(ordner / rel).wert();
        analyse::Info info;
        info.erkennbar = true;
        // Both numbers keep the width the date needs: years run from 10 to 23 and months from 1 to
        // 9. Document 13 gets 2023-05-15.
        info.datum = "20" + std::to_string(10 + i % 14) + "-0" + std::to_string(1 + i % 9) + "-15";
        info.art = arten[i % 3];
        info.thema = "Vorgang " + std::to_string(i % 50) + " zum Vertrag";
        info.absender = absender(i);
        info.schlagwoerter = {"Vertrag", "Zahlung"};
        info.zusammenfassung = "Der Absender schreibt über den Vorgang und nennt Betrag, Frist und Aktenzeichen.";
        info.sicherheit = "hoch";
        e.ergebnis = analyse::Ergebnis{info, "Textebene", 2};
        archiv::trage_ein(journal, std::move(e));
    }
    if (!archiv::speichere_journal(journal)) std::fprintf(stderr, "journal not saved\n");
}

// Answers for the planning requests, computed from the sender number. The folder paths in struktur
// and those returned by zuordnung come from the same formula and must be changed together, or
// documents would be assigned to folders the structure does not have.
testhilfe::Planungsfake planungsfake() {
    testhilfe::Planungsfake f;
    for (int s = 0; s < ABSENDER; ++s)
        f.struktur.emplace_back("0" + std::to_string(1 + s % 8) + " Bereich/Absender " + std::to_string(s), "Post");
    f.zuordnung = [](const testhilfe::Promptzeile& z) {
        const std::string& a = z.felder.at(0);
        // Reads the number behind the last blank: "Absender 12" gives 12, and 1 + 12 % 8 = 5 leads
        // to "05 Bereich/Absender 12", the path that struktur holds for sender 12.
        const int s = std::atoi(a.c_str() + a.rfind(' ') + 1);
        return "0" + std::to_string(1 + s % 8) + " Bereich/" + a;
    };
    return f;
}

// What one planning run yields; eintraege stays 0 when the planning fails, while the requests made
// until then are still counted.
struct Lauf {
    double sekunden = 0;
    std::map<Planungsstufe, std::size_t> anfragen;
    std::size_t eintraege = 0;
};

gemein::Resultat<archiv::Plan> plane(const fs::path& ordner) {
    Settings settings;
    settings.api_key = "sk-bench";
    settings.parallel = PARALLEL;
    // The receiver is not read here, but its name keeps it alive until the planning has returned.
    // abbrechen stays false, so the run is not cancelled.
    auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
    std::atomic<bool> abbrechen{false};
    return archiv::plane(ordner, settings, archiv::ArchivOptionen{}, an, abbrechen);
}

Lauf plane(const fs::path& ordner, std::chrono::milliseconds verzoegerung) {
    testhilfe::FakeClaude claude;
    claude.feste_verzoegerung(verzoegerung);
    claude.beantworter(planungsfake());
    Lauf lauf;
    // The clock starts when the fake has its delay and its answers, and it is read before the
    // requests are sorted by stage, so neither counts as planning time.
    const auto start = std::chrono::steady_clock::now();
    const auto plan = plane(ordner);
    lauf.sekunden = bench::sekunden(start);
    if (!plan) std::fprintf(stderr, "planning failed: %s\n", plan.fehler().c_str());
    else lauf.eintraege = plan->eintraege.size();
    for (const auto& a : claude.anfragen()) ++lauf.anfragen[testhilfe::planungsstufe(a)];
    return lauf;
}

// The fake Claude in a process of its own, so that what it records does not count as the
// planning's memory. Points ANTHROPIC_BASE_URL at it; call before any thread is started.
pid_t fake_prozess() {
    // The pipe carries the port from child to parent. The parent blocks in read until the port
    // arrives, so the URL is not set before the server can be reached.
    int rohr[2];
    if (::pipe(rohr) != 0) return -1;
    const pid_t kind = ::fork();
    // The child must not leave this branch by returning, or it would carry on with the caller's
    // code as a second copy of the benchmark. It ends through _Exit or by a signal.
    if (kind == 0) {
        ::close(rohr[0]);
        testhilfe::FakeClaude claude(false);
        claude.beantworter(planungsfake());
        const int port = claude.port();
        if (::write(rohr[1], &port, sizeof port) != sizeof port) std::_Exit(1);
        for (;;) ::pause();  // ended by its parent
    }
    ::close(rohr[1]);
    int port = 0;
    // The parent has closed its own write end by now, so a child that ends early causes an end of
    // file here and the result -1 rather than an endless wait.
    if (::read(rohr[0], &port, sizeof port) != sizeof port) return -1;
    ::close(rohr[0]);
    setenv("ANTHROPIC_BASE_URL", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    return kind;
}

}  // namespace

int main() {
    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-planung-bench-" + std::to_string(::getpid()));
    // Set before the first fork, so that the child processes inherit the same data folder.
    setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);

    const fs::path gross = wurzel / "Archiv 50000";
    // Built in a child, so that the memory this takes does not remain in the parent and then count
    // in the next child, which measures the planning alone.
    bench::im_kind([&] { baue_archiv(gross, 50000); });
    bench::im_kind([&] {
        const pid_t server = fake_prozess();
        const auto start = std::chrono::steady_clock::now();
        const auto plan = plane(gross);
        const double sekunden = bench::sekunden(start);
        std::printf("50000 documents: %zu entries planned in %.2f s, peak memory %.1f MB (goal < 200 MB)\n",
                    plan ? plan->eintraege.size() : 0, sekunden, bench::spitze_kib() / 1024.0);
        // The test matters: after a failure server is -1, and kill with -1 signals every process
        // the user may signal.
        if (server > 0) ::kill(server, SIGTERM);
    });

    // The smaller runs stay in this process and therefore come after the forked measurement, whose
    // child would otherwise start out with their memory.
    const fs::path ordner = wurzel / "Archiv 5000";
    baue_archiv(ordner, 5000);
    const Lauf ohne = plane(ordner, std::chrono::milliseconds(0));
    Lauf mit = plane(ordner, VERZOEGERUNG);

    double schranke = 0;
    for (const auto& [stufe, n] : mit.anfragen) {
        // Rounds per stage are rounded up: 300 requests over 8 workers take (300 + 7) / 8 = 38
        // rounds or 3.8 s, while 3 requests need 3 workers and one round. The division relies on n
        // being at least 1. That holds here because the map has counted stages only; the []
        // lookups in the output below may add stages with 0, so they must come after this loop.
        const std::size_t arbeiter = std::min<std::size_t>(n, PARALLEL);
        schranke += static_cast<double>((n + arbeiter - 1) / arbeiter) * VERZOEGERUNG.count() / 1000.0;
    }
    std::printf("5000 documents from %d senders, parallel %d: requests unify %zu, naming %zu, structure %zu, "
                "assignment %zu\n",
                ABSENDER, PARALLEL, mit.anfragen[Planungsstufe::Absender], mit.anfragen[Planungsstufe::Benennung],
                mit.anfragen[Planungsstufe::Struktur], mit.anfragen[Planungsstufe::Zuordnung]);
    std::printf("  with 100 ms per answer: %.2f s, lower bound of the requests %.2f s, ratio %.3f (goal <= 1.2)\n",
                mit.sekunden, schranke, mit.sekunden / schranke);
    std::printf("  without answer delay (local work, fake server included): %.3f s (goal < 1 s)\n", ohne.sekunden);

    std::error_code egal;
    fs::remove_all(wurzel, egal);
    return 0;
}
