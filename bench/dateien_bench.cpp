// MD5 of a 1 GiB file against md5sum, and the listing of 100,000 files against find -type f.
// Everything is made below /tmp and removed afterwards.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dateien/auflisten.h"
#include "dateien/md5.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

using bench::beste_zeit;

namespace {

// Times the project's own MD5 and file listing against md5sum and find, run through the shell.
// md5_vergleich and auflisten_vergleich each build their test data in the folder main made, time
// both sides, print the ratio and delete their data again. This helper collects what a command
// prints, which is how the digest of md5sum gets back for the comparison; if the pipe cannot be
// opened, the result is empty.
std::string befehl_ausgabe(const std::string& befehl) {
    std::string aus;
    if (FILE* p = ::popen(befehl.c_str(), "r")) {
        // fgets delivers at most 255 characters at a time; longer lines arrive in pieces and are
        // joined by the loop.
        char puffer[256];
        while (std::fgets(puffer, sizeof puffer, p)) aus += puffer;
        ::pclose(p);
    }
    return aus;
}

// Writes whole blocks of 1 MiB, so a size in between is rounded up; the 1 GiB asked for below is
// exactly 1024 blocks.
bool schreibe_grosse_datei(const fs::path& pfad, std::size_t groesse) {
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    std::vector<unsigned char> block(1 << 20);
    // The start value must not be zero, because the shifts and XORs below would then yield nothing
    // but zeros.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::size_t geschrieben = 0; geschrieben < groesse; geschrieben += block.size()) {
        for (auto& b : block) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            b = static_cast<unsigned char>(x);
        }
        // A short write counts as a failure too, so a truncated file is never measured.
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) {
            ::close(fd);
            return false;
        }
    }
    // Some write errors are only reported on closing, so this result counts as well.
    return ::close(fd) == 0;
}

void md5_vergleich(const fs::path& ordner) {
    const fs::path datei = ordner / "gross.bin";
    if (!schreibe_grosse_datei(datei, std::size_t{1} << 30)) {
        std::printf("MD5: could not write %s\n", datei.c_str());
        return;
    }
    std::string eigen, fremd;
    const double t_eigen = beste_zeit(3, [&] { eigen = *dateien::md5_datei(datei); });
    const double t_fremd = beste_zeit(3, [&] { fremd = befehl_ausgabe("md5sum '" + datei.string() + "'"); });
    // md5sum prints 32 hex digits and then the file name; only the digits are compared.
    fremd = fremd.substr(0, 32);
    std::printf("MD5 of 1 GiB:   md5_datei %.3f s, md5sum %.3f s, ratio %.3f (goal <= 1.05)%s\n", t_eigen, t_fremd,
                t_eigen / t_fremd, eigen == fremd ? "" : "  KEYS DIFFER");
    // Frees the 1 GiB before the listing builds its tree.
    fs::remove(datei);
}

void auflisten_vergleich(const fs::path& ordner) {
    const fs::path baum = ordner / "baum";
    // 100 folders of 10 sub-folders of 100 files: 100,000 files.
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 10; ++b) {
            const fs::path unter = baum / ("Ordner " + std::to_string(a)) / ("Unter " + std::to_string(b));
            fs::create_directories(unter);
            for (int c = 0; c < 100; ++c) {
                const int fd = ::open((unter / ("Scan_2025" + std::to_string(c) + ".pdf")).c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);
                // The files stay empty, since listing needs only their names. One that could not
                // be created shows as a lower count in the printed line.
                if (fd >= 0) ::close(fd);
            }
        }
    std::size_t anzahl = 0;
    // Each run overwrites the count, so it is that of the last run and not a sum.
    const double t_eigen = beste_zeit(5, [&] { anzahl = dateien::sammle_dateien({baum}, true).size(); });
    const std::string find = "find '" + baum.string() + "' -type f > /dev/null";
    const double t_find = beste_zeit(5, [&] {
        if (std::system(find.c_str()) != 0) std::printf("find failed\n");
    });
    std::printf("List %zu files: sammle_dateien %.3f s, find -type f %.3f s, ratio %.2f (goal <= 1.5)\n", anzahl,
                t_eigen, t_find, t_eigen / t_find);
    fs::remove_all(baum);
}

}  // namespace

// "md5" or "auflisten" runs only that comparison.
int main(int argc, char** argv) {
    // Any other word runs neither comparison; the folder is just made and removed.
    const std::string nur = argc > 1 ? argv[1] : "";
    // mkdtemp replaces the six X in place, so it needs a writable string, and the finished name is
    // read from it afterwards.
    std::string vorlage = (fs::temp_directory_path() / "aktenlotse-bench-XXXXXX").string();
    if (::mkdtemp(vorlage.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path ordner = vorlage;
    if (nur.empty() || nur == "md5") md5_vergleich(ordner);
    if (nur.empty() || nur == "auflisten") auflisten_vergleich(ordner);
    std::error_code ignoriert;
    fs::remove_all(ordner, ignoriert);
    return 0;
}
