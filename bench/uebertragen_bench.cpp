// The transfer check of a new archive of 2 GiB in 5,000 pairs against `cmp` of every pair, on the
// same disk with warm caches (both read every byte of both sides; the goal is at most 1.2x), and
// the undo of 5,000 renames (goal: under 5 s), with the run that made them for comparison. Then,
// each against `md5sum` reading the same bytes once (goal: at most 1.3x): the check again after the
// run renamed every original, the check after a run that gave 1,000 originals of one folder one
// name with numbers, and the undo of 3,000 renames of 1 MiB files.
// Arguments: total MiB and number of pairs (default 2048 5000).
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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

// `md5sum` over the files, once; its time and exit status.
std::pair<double, int> md5sum_zeit(const fs::path& liste_datei, const std::vector<fs::path>& dateien) {
    std::string liste;
    for (const fs::path& d : dateien) liste += d.string() + '\0';
    schreibe(liste_datei, liste);
    const std::string befehl = "xargs -0 md5sum < " + testhilfe::shell_wort(liste_datei.string()) + " > /dev/null";
    int status = 0;
    const double zeit = bench::beste_zeit(3, [&] { status = testhilfe::fuehre_aus(befehl).status; });
    return {zeit, status};
}

void zeige_verhaeltnis(const char* was, double zeit, std::pair<double, int> md5sum, std::size_t dateien) {
    std::printf("%s: %.2f s; md5sum of the same %zu files: %.2f s (status %d); ratio %.2f (goal <= 1.3)\n", was, zeit,
                dateien, md5sum.first, md5sum.second, zeit / md5sum.first);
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

// The check once more after a run of the preview `lauf`: its best time, the pairs it finds already
// done, and the files it reads (the renamed originals and their copies).
struct Nachpruefung {
    double zeit = 0.0;
    std::size_t erledigt = 0;
    std::vector<fs::path> dateien;
};

Nachpruefung pruefe_nach_dem_lauf(const fs::path& alt, const fs::path& neu, const uebertragen::Vorschau& lauf) {
    std::atomic<bool> nie{false};
    Nachpruefung n;
    n.zeit = bench::beste_zeit(3, [&] {
        Ohne k;
        auto v = uebertragen::pruefe(alt, neu, k.an, nie);
        n.erledigt = 0;
        if (v)
            for (const auto& p : v->paare) n.erledigt += p.status == uebertragen::PaarStatus::SchonErledigt;
    });
    for (const auto& p : lauf.paare) {
        n.dateien.push_back(p.ziel);
        n.dateien.push_back(p.kopie);
    }
    return n;
}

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
    std::string bericht = "\xEF\xBB\xBFNeuer Pfad;Alter Pfad;Status;Hinweis\n";
    std::string liste;
    std::string puffer;
    std::uint64_t gesamt = 0;
    for (std::size_t i = 0; i < paare; ++i) {
        const std::uint64_t groesse = mittel / 8 + (mittel * 14 / 8) * ((i * 7919) % paare) / paare;
        puffer.resize(groesse & ~std::uint64_t{7});
        fuelle(puffer, i);
        gesamt += puffer.size();
        const std::string a = fmt::format("Ordner {:02}/scan{:05}.bin", i % 40, i);
        const std::string n = fmt::format("Thema {:02}/Dokument {:05}.bin", i % 25, i);
        schreibe(alt / a, puffer);
        schreibe(neu / n, puffer);
        bericht += uebertragen::csv_feld(n) + ";" + uebertragen::csv_feld(a) + ";kopiert;\"\"\n";
        liste += (alt / a).string() + '\0' + (neu / n).string() + '\0';
    }
    schreibe(neu / "_Aktenlotse-Bericht.csv", bericht);
    schreibe(wurzel / "paare", liste);
    std::printf("%zu pairs, %.0f MiB per side\n", paare, gesamt / 1048576.0);

    std::atomic<bool> nie{false};
    std::size_t gleich = 0;
    const double pruefung = bench::beste_zeit(3, [&] {
        Ohne k;
        auto v = uebertragen::pruefe(alt, neu, k.an, nie);
        gleich = 0;
        if (v)
            for (const auto& p : v->paare) gleich += p.status == uebertragen::PaarStatus::WirdUmbenannt;
    });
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
        p.original = klein / fmt::format("Ordner {:02}", i % 50) / fmt::format("scan{:05}.pdf", i);
        p.ziel = p.original.parent_path() / fmt::format("2024-01-01 Rechnung {:05}.pdf", i);
        schreibe(p.original, fmt::format("Dokument {}", i));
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
    auto r = uebertragen::gib_zurueck(u->protokoll, k.an, nie);
    const double zurueck = bench::sekunden(zurueck_start);
    std::printf("transfer run of 5000 renames (each row synced before its rename): %.2f s, %llu renamed\n", lauf,
                static_cast<unsigned long long>(u->umbenannt));
    std::printf("undo of 5000 renames: %.2f s, %llu restored, %llu errors (goal < 5 s)\n", zurueck,
                static_cast<unsigned long long>(r->zurueck), static_cast<unsigned long long>(r->fehler));

    // The check again after a run that renamed every original: each pair is found under its new
    // name and compared once.
    {
        Ohne k2;
        auto vorher = uebertragen::pruefe(alt, neu, k2.an, nie);
        auto lauf2 = uebertragen::uebertrage(*vorher, false, k2.an, nie);
        const Nachpruefung n = pruefe_nach_dem_lauf(alt, neu, *vorher);
        std::printf("run renamed %llu originals; check again: %zu of %zu already done\n",
                    static_cast<unsigned long long>(lauf2->umbenannt), n.erledigt, paare);
        zeige_verhaeltnis("check after the run", n.zeit, md5sum_zeit(wurzel / "liste-zweite", n.dateien), n.dateien.size());
    }

    // 1,000 originals of one folder, 300 KB each, whose copies carry one name in 1,000 folders: the
    // run names them Rechnung.bin, Rechnung (2).bin, …; the check after it finds each under its number.
    {
        const fs::path galt = wurzel / "GruppeAlt", gneu = wurzel / "GruppeNeu";
        std::string gbericht = "\xEF\xBB\xBFNeuer Pfad;Alter Pfad;Status;Hinweis\n";
        std::string bytes(300 * 1024, '\0');
        for (std::size_t i = 0; i < 1000; ++i) {
            fuelle(bytes, 100000 + i);
            const std::string a = fmt::format("Scans/scan{:04}.bin", i), n = fmt::format("Absender {:04}/Rechnung.bin", i);
            schreibe(galt / a, bytes);
            schreibe(gneu / n, bytes);
            gbericht += uebertragen::csv_feld(n) + ";" + uebertragen::csv_feld(a) + ";kopiert;\"\"\n";
        }
        schreibe(gneu / "_Aktenlotse-Bericht.csv", gbericht);
        Ohne k2;
        const auto start_erst = std::chrono::steady_clock::now();
        auto erste = uebertragen::pruefe(galt, gneu, k2.an, nie);
        auto glauf = uebertragen::uebertrage(*erste, false, k2.an, nie);
        const double erst = bench::sekunden(start_erst);
        const Nachpruefung n = pruefe_nach_dem_lauf(galt, gneu, *erste);
        std::printf("1000 of one name: first check and run %.2f s (%llu renamed); check after it: %zu of 1000 already done\n",
                    erst, static_cast<unsigned long long>(glauf->umbenannt), n.erledigt);
        zeige_verhaeltnis("check of the 1000 of one name after the run", n.zeit,
                          md5sum_zeit(wurzel / "liste-gruppe", n.dateien), n.dateien.size());
    }

    // The undo of 3,000 renames of 1 MiB files: each file is compared with its row by its MD5.
    {
        const fs::path ualt = wurzel / "Umbenannt";
        uebertragen::Vorschau uv{ualt, wurzel / "UmbenanntNeu", {}};
        std::string bytes(1 << 20, '\0');
        std::vector<fs::path> dateien;
        for (std::size_t i = 0; i < 3000; ++i) {
            uebertragen::Paar p;
            p.original = ualt / fmt::format("Ordner {:02}", i % 30) / fmt::format("scan{:05}.bin", i);
            p.ziel = p.original.parent_path() / fmt::format("2024-01-01 Brief {:05}.bin", i);
            fuelle(bytes, 200000 + i);
            schreibe(p.original, bytes);
            if (auto st = uebertragen::lies_eintrag(p.original)) {
                p.kennung = uebertragen::kennung_von(*st);
                p.groesse = p.kennung->groesse;
            }
            p.status = uebertragen::PaarStatus::WirdUmbenannt;
            dateien.push_back(p.ziel);
            uv.paare.push_back(std::move(p));
        }
        Ohne k2;
        auto ulauf = uebertragen::uebertrage(uv, false, k2.an, nie);
        const auto md5sum = md5sum_zeit(wurzel / "liste-undo", dateien);  // the renamed files, before the undo
        const auto start_undo = std::chrono::steady_clock::now();
        auto ur = uebertragen::gib_zurueck(ulauf->protokoll, k2.an, nie);
        const double undo = bench::sekunden(start_undo);
        std::printf("undo of 3000 renames of 1 MiB: %llu restored, %llu errors\n",
                    static_cast<unsigned long long>(ur->zurueck), static_cast<unsigned long long>(ur->fehler));
        zeige_verhaeltnis("undo of 3000 renames", undo, md5sum, dateien.size());
    }

    std::error_code ec;
    fs::remove_all(wurzel, ec);
    return 0;
}
