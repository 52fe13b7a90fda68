// Writing keywords and note into a 200 MB PDF against cp of the same file, with the peak memory,
// and reading the note from the tail of 1 GiB and 16 GiB files (sparse). Files live below /tmp.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analyse/records_json.h"
#include "tags/pdf_zeichenkette.h"
#include "tags/tags.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;
using bench::beste_zeit;
using bench::sekunden;

namespace {

// The value is a high-water mark for the whole life of the process and never falls, so a step can
// be judged only by readings before and after it. Child processes such as cp are not included.
double hoechster_speicher_mb() {
    struct rusage r {};
    ::getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;  // KiB on Linux
}

// A one-page PDF whose page shows a gray image of `bild` pseudo-random bytes; classic xref table.
void schreibe_grosses_pdf(const fs::path& pfad, std::size_t bild) {
    // Written piece by piece rather than built in memory: 200 MB held here would raise the peak
    // for good and hide what the tag writing needs.
    std::ofstream aus(pfad, std::ios::binary | std::ios::trunc);
    std::vector<std::size_t> offsets;
    // Notes the offset before writing the text. The object numbers stand in the texts themselves,
    // so the calls must come in the order 1 to 6 for the table to match.
    const auto objekt = [&](const std::string& text) {
        offsets.push_back(static_cast<std::size_t>(aus.tellp()));
        aus << text;
    };
    // The four bytes above 127 in a comment tell other programs that the file is binary.
    aus << "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    objekt("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    objekt("2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    objekt("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R >> >> "
           "/Contents 4 0 R >>\nendobj\n");
    // An image fills a unit square; the matrix stretches it to 595 by 842, the whole page.
    const std::string inhalt = "q 595 0 0 842 0 0 cm /Im1 Do Q\n";
    objekt("4 0 obj\n<< /Length " + std::to_string(inhalt.size()) + " >>\nstream\n" + inhalt + "endstream\nendobj\n");
    const std::size_t breite = 10000;
    // Rounds down to full rows: 200,000,000 bytes give 20,000 rows. Length and data both use width
    // times height, so they agree even when bild is not a multiple of 10,000.
    const std::size_t hoehe = bild / breite;
    // The object is left open after "stream"; the pixel data follows directly, and the endstream
    // after the loop closes it.
    objekt("5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(breite) + " /Height " +
           std::to_string(hoehe) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
           std::to_string(breite * hoehe) + " >>\nstream\n");
    std::vector<std::uint64_t> block(1 << 17);
    // Any start value but 0 would do; from 0 the shifts and XORs below yield nothing but zeros.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::size_t geschrieben = 0; geschrieben < breite * hoehe;) {
        for (auto& w : block) {
            x ^= x << 13; x ^= x >> 7; x ^= x << 17;
            w = x;
        }
        // The block holds 1 MiB, and the last write is cut to what is left: after 190 full blocks
        // of the 200,000,000 bytes, 770,560 remain.
        const std::size_t n = std::min(block.size() * 8, breite * hoehe - geschrieben);
        aus.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        geschrieben += n;
    }
    aus << "\nendstream\nendobj\n";
    objekt("6 0 obj\n<< /Title (Benchmark) /Author (Aktenlotse) >>\nendobj\n");
    const auto xref = static_cast<std::size_t>(aus.tellp());
    aus << "xref\n0 " << offsets.size() + 1 << "\n0000000000 65535 f \n";
    char zeile[32];
    for (std::size_t o : offsets) {
        std::snprintf(zeile, sizeof zeile, "%010zu 00000 n \n", o);
        aus << zeile;
    }
    aus << "trailer\n<< /Size " << offsets.size() + 1 << " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" << xref
        << "\n%%EOF\n";
}

analyse::Ergebnis beispiel() {
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    e.info.datum = "2024-03-01";
    e.info.art = "Rechnung";
    e.info.thema = "Strom";
    e.info.absender = "Stadtwerke";
    e.info.schlagwoerter = {"Strom", "Abschlag"};
    e.info.zusammenfassung = "Jahresabrechnung mit Nachzahlung.";
    e.info.sicherheit = "hoch";
    e.weg = "Textebene";
    e.seiten = 1;
    return e;
}

// A sparse file of `groesse` bytes whose last bytes hold a note.
void schreibe_duenne_datei(const fs::path& pfad, std::uint64_t groesse) {
    // Needs groesse to be at least the length of the entry, since the write position is their
    // difference. ftruncate sets the length without filling the space, so even the 16 GiB file
    // takes up little more than its tail on disk.
    std::string json;
    analyse::schreibe_json(analyse::Vermerk{1, analyse::PROGRAMM, beispiel()}, json);
    const std::string eintrag = "/Aktenlotse " + tags::als_hex(json) + "\n%%EOF\n";
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(groesse)) != 0 ||
        ::pwrite(fd, eintrag.data(), eintrag.size(), static_cast<off_t>(groesse - eintrag.size())) !=
            static_cast<ssize_t>(eintrag.size())) {
        std::perror("sparse file");
        std::exit(1);
    }
    ::close(fd);
}

}  // namespace

int main() {
    const fs::path ordner = fs::temp_directory_path() / ("aktenlotse-tags-bench-" + std::to_string(::getpid()));
    fs::create_directories(ordner);
    const fs::path vorlage = ordner / "vorlage.pdf";
    const fs::path pdf = ordner / "Brief.pdf";
    const fs::path kopie = ordner / "kopie.pdf";

    schreibe_grosses_pdf(vorlage, 200u * 1000 * 1000);
    const double mb = static_cast<double>(fs::file_size(vorlage)) / 1e6;
    std::printf("PDF: %.1f MB\n", mb);

    const std::string cp = "cp " + vorlage.string() + " " + kopie.string();
    std::system(cp.c_str());  // warm the page cache
    const double t_cp = beste_zeit(3, [&] { std::system(cp.c_str()); });
    const std::string cp_sync = cp + " && sync " + kopie.string();
    const double t_cp_sync = beste_zeit(3, [&] { std::system(cp_sync.c_str()); });

    // Read after the large PDF has been made and before the first write, so the two figures in the
    // report show what the writing adds.
    const double speicher_vorher = hoechster_speicher_mb();
    const analyse::Ergebnis ergebnis = beispiel();
    bool ok = true;
    // Larger than any real time, so the first run replaces it.
    double t_schreiben = 1e300;
    for (int lauf = 0; lauf < 3; ++lauf) {
        fs::copy_file(vorlage, pdf, fs::copy_options::overwrite_existing);  // a fresh file each run
        // The clock starts after the copy, which is preparation and not part of the writing.
        const auto start = std::chrono::steady_clock::now();
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pdf, {"Strom", "Abrechnung"}, "Jahresabrechnung", ergebnis);
        t_schreiben = std::min(t_schreiben, sekunden(start));
        if (!r.ok()) {
            std::printf("write failed: %s\n", r.fehler().c_str());
            ok = false;
        }
    }
    // Taken before the note is read back and before the sparse files, so that those steps cannot
    // raise the figure reported for writing.
    const double speicher = hoechster_speicher_mb();
    const bool vermerk_da = tags::lies_vermerk(pdf).has_value();

    std::printf("cp:                   %.3f s\n", t_cp);
    std::printf("cp + sync:            %.3f s\n", t_cp_sync);
    std::printf("write keywords+note:  %.3f s  (%.1fx cp, %.1fx cp + sync)\n", t_schreiben, t_schreiben / t_cp,
                t_schreiben / t_cp_sync);
    std::printf("peak memory:          %.1f MB (before: %.1f MB) = %.2f file sizes; five copies would be %.0f MB\n",
                speicher, speicher_vorher, speicher / mb, 5 * mb);
    std::printf("result:               %s, note read back: %s\n", ok ? "ok" : "FAILED", vermerk_da ? "yes" : "no");

    // The small file gives the base: if the note is found from the tail alone, the times for 1 GiB
    // and 16 GiB should be close to it. The 64-bit type is needed because 16 << 30 does not fit
    // into 32 bits.
    for (const std::uint64_t groesse : {std::uint64_t{8} << 20, std::uint64_t{1} << 30, std::uint64_t{16} << 30}) {
        const fs::path duenn = ordner / "duenn.pdf";
        schreibe_duenne_datei(duenn, groesse);
        bool gefunden = true;
        // The read stands left of the && on purpose: the other way round, one miss would skip all
        // later reads and the time would measure nothing.
        const double t = beste_zeit(20, [&] { gefunden = tags::lies_vermerk(duenn).has_value() && gefunden; });
        std::printf("read note, %6.0f MiB file: %.2f ms (%s)\n", static_cast<double>(groesse) / (1 << 20), t * 1e3,
                    gefunden ? "found" : "NOT FOUND");
        fs::remove(duenn);
    }

    fs::remove_all(ordner);
    return ok ? 0 : 1;
}
