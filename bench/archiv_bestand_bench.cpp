// The inventory of an archive of 100,000 files against `find -type f -printf '%s %T@\n'` on the same
// tree, both with a warm cache, best of three. The tree (1,000 folders in two levels) is made below /tmp.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archiv/bestand.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

int main() {
    constexpr int ORDNER = 1000;
    constexpr int JE_ORDNER = 100;
    const fs::path wurzel = fs::temp_directory_path() / ("aktenlotse-bestand-bench-" + std::to_string(::getpid()));
    setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);
    const fs::path archiv = wurzel / "Archiv";
    for (int o = 0; o < ORDNER; ++o) {
        const fs::path ordner = archiv / ("Jahr " + std::to_string(2000 + o / 50)) / ("Ordner " + std::to_string(o));
        fs::create_directories(ordner);
        for (int i = 0; i < JE_ORDNER; ++i) {
            const std::string pfad = (ordner / ("Scan_" + std::to_string(i) + ".pdf")).string();
            const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) ::close(fd);
        }
    }

    std::size_t gefunden = 0;
    const double bestand = bench::beste_zeit(3, [&] { gefunden = archiv::nimm_bestand_auf(archiv, {"Jahr 2001"}).dateien.size(); });
    const std::string befehl = "find '" + archiv.string() + "' -type f -printf '%s %T@\\n' > /dev/null";
    const double find = bench::beste_zeit(3, [&] {
        if (std::system(befehl.c_str()) != 0) std::printf("find failed\n");
    });
    std::printf("inventory of %d files (%zu outside the excluded folder): %.0f ms; find: %.0f ms; ratio %.2f (goal <= 2)\n",
                ORDNER * JE_ORDNER, gefunden, bestand * 1e3, find * 1e3, bestand / find);
    std::error_code egal;
    fs::remove_all(wurzel, egal);
    return 0;
}
