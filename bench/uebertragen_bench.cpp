// The transfer check of a new archive of 2 GiB in 5,000 pairs against `cmp` of every pair, on the
// same disk with warm caches (both read every byte of both sides; the goal is at most 1.2x), and
// the undo of 5,000 renames (goal: under 5 s), with the run that made them for comparison.
// Arguments: total MiB and number of pairs (default 2048 5000).
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hilfe/befehl.h"
#include "hilfe/temp.h"
#include "job/job.h"
#include "uebertragen/csv.h"
#include "uebertragen/datei.h"
#include "uebertragen/pruefe.h"
#include "uebertragen/rueckgaengig.h"
#include "uebertragen/uebertrage.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

namespace {

// Deterministic bytes that do not compress or repeat.
void fuelle(std::string& puffer, std::uint64_t saat) {
    // The + 1 gives pair 0 the start value 1; from 0 the generator would produce only zeros. Each
    // pair has its own seed and so its own content.
    std::uint64_t x = saat * 0x9E3779B97F4A7C15ull + 1;
    // Fills whole 8-byte steps and leaves a shorter tail as it was, so callers should pass a
    // buffer whose size is a multiple of 8.
    for (std::size_t i = 0; i + 8 <= puffer.size(); i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(puffer.data() + i, &x, 8);
    }
}

void schreibe(const fs::path& pfad, const std::string& bytes) {
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A channel for runs whose messages nobody reads. It holds the receiver next to the sender, so
// both ends live as long as the object.
struct Ohne {
    job::Absender an;
    job::Empfaenger<job::Nachricht> empfaenger;
    Ohne() {
        auto [s, e] = job::neuer_kanal<job::Nachricht>();
        an = std::move(s);
        empfaenger = std::move(e);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2048;
    const std::size_t paare = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 5000;
    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-bench-" + std::to_string(::getpid()));
    fs::create_directories(wurzel / "daten");
    ::setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);
    const fs::path alt = wurzel / "Alt", neu = wurzel / "Neu";

    // Sizes from 1/8 to 15/8 of the mean, so the total is the wanted one.
    const std::uint64_t mittel = (mib << 20) / paare;
    // Starts with the UTF-8 byte order mark and the column names; the rows added below must keep
    // this order, new path before old path.
    std::string bericht = "\xEF\xBB\xBFNeuer Pfad;Alter Pfad;Status;Hinweis\n";
    std::string liste;
    std::string puffer;
    std::uint64_t gesamt = 0;
    for (std::size_t i = 0; i < paare; ++i) {
        // With the defaults the mean is 429,496 bytes. Pair 0 gets an eighth, 53,687; pair 1 has
        // 7919 % 5000 = 2919 and gets 53,687 + 751,618 * 2919 / 5000 = 492,481. As 7919 and 5000
        // share no factor, each step of the range occurs once, in scattered order.
        const std::uint64_t groesse = mittel / 8 + (mittel * 14 / 8) * ((i * 7919) % paare) / paare;
        // Rounds down to a multiple of 8, 53,687 to 53,680, so that fuelle overwrites the buffer
        // completely and nothing of the previous pair remains.
        puffer.resize(groesse & ~std::uint64_t{7});
        fuelle(puffer, i);
        gesamt += puffer.size();
        const std::string a = fmt::format("Ordner {:02}/scan{:05}.bin", i % 40, i);
        const std::string n = fmt::format("Thema {:02}/Dokument {:05}.bin", i % 25, i);
        schreibe(alt / a, puffer);
        // Both sides get the same bytes, so a comparison has to read each pair to its end and
        // cannot stop early at a difference.
        schreibe(neu / n, puffer);
        bericht += uebertragen::csv_feld(n) + ";" + uebertragen::csv_feld(a) + ";kopiert;\"\"\n";
        // The NUL has to be added as a character; the string literal "\0" would count as empty and
        // add nothing. The shell loop below splits the list at these bytes.
        liste += (alt / a).string() + '\0' + (neu / n).string() + '\0';
    }
    schreibe(neu / "_Aktenlotse-Bericht.csv", bericht);
    schreibe(wurzel / "paare", liste);
    std::printf("%zu pairs, %.0f MiB per side\n", paare, gesamt / 1048576.0);

    std::atomic<bool> nie{false};
    std::size_t gleich = 0;
    const double pruefung = bench::beste_zeit(3, [&] {
        // A new channel for each run, so that unread messages of one run do not pile up in the
        // next.
        Ohne k;
        auto v = uebertragen::pruefe(alt, neu, k.an, nie);
        // Reset per run; if the check fails it stays 0, and the report shows no equal pairs.
        gleich = 0;
        if (v)
            for (const auto& p : v->paare) gleich += p.status == uebertragen::PaarStatus::WirdUmbenannt;
    });
    // Reads two NUL-terminated paths per round; IFS= and -r keep blanks and backslashes in them.
    // The loop stops at the first pair that differs, so status 0 means that all pairs were equal.
    // The redirection stands outside the quoted script, where shell_wort does the quoting.
    const std::string cmp_befehl = "bash -c 'while IFS= read -r -d \"\" a && IFS= read -r -d \"\" b; do cmp -s -- \"$a\" \"$b\" || exit 1; done' < " +
                                   testhilfe::shell_wort((wurzel / "paare").string());
    int cmp_status = 0;
    const double cmp = bench::beste_zeit(3, [&] { cmp_status = testhilfe::fuehre_aus(cmp_befehl).status; });
    std::printf("transfer check: %.2f s (%zu of %zu equal)\n", pruefung, gleich, paare);
    std::printf("cmp of every pair: %.2f s (status %d)\n", cmp, cmp_status);
    std::printf("ratio check / cmp: %.2f (goal <= 1.2)\n", pruefung / cmp);

    // Undo of 5,000 renames: small files, renamed by a run, then given back.
    const fs::path klein = wurzel / "Klein";
    uebertragen::Vorschau v{klein, wurzel / "KleinNeu", {}};
    for (std::size_t i = 0; i < 5000; ++i) {
        uebertragen::Paar p;
        // 100 files in each of 50 folders. The target keeps the parent folder, so each pair is a
        // plain rename: scan00000.pdf in "Ordner 00" becomes "2024-01-01 Rechnung 00000.pdf"
        // beside it.
        p.original = klein / fmt::format("Ordner {:02}", i % 50) / fmt::format("scan{:05}.pdf", i);
        p.ziel = p.original.parent_path() / fmt::format("2024-01-01 Rechnung {:05}.pdf", i);
        schreibe(p.original, fmt::format("Dokument {}", i));
        // The identity comes from the file on disk, so the file has to be written first. If it
        // cannot be read, the pair goes into the list without one.
        if (auto st = uebertragen::lies_eintrag(p.original)) {
            p.kennung = uebertragen::kennung_von(*st);
            p.groesse = p.kennung->groesse;
        }
        p.status = uebertragen::PaarStatus::WirdUmbenannt;
        v.paare.push_back(std::move(p));
    }
    Ohne k;
    const auto start = std::chrono::steady_clock::now();
    auto u = uebertragen::uebertrage(v, false, k.an, nie);
    const double lauf = bench::sekunden(start);
    const auto zurueck_start = std::chrono::steady_clock::now();
    // The undo is given the log of the run above, not the list v, so it depends on that run and on
    // the files it left; nothing may change them in between.
    auto r = uebertragen::gib_zurueck(u->protokoll, k.an, nie);
    const double zurueck = bench::sekunden(zurueck_start);
    std::printf("transfer run of 5000 renames (each row synced before its rename): %.2f s, %llu renamed\n", lauf,
                static_cast<unsigned long long>(u->umbenannt));
    std::printf("undo of 5000 renames: %.2f s, %llu restored, %llu errors (goal < 5 s)\n", zurueck,
                static_cast<unsigned long long>(r->zurueck), static_cast<unsigned long long>(r->fehler));

    std::error_code ec;
    fs::remove_all(wurzel, ec);
    return 0;
}
