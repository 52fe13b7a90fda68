#include "plattform/ordner_oeffnen.h"

#include <fmt/core.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "einstellungen/sprache.h"
#include "job/faden.h"

extern char** environ;

namespace plattform {

gemein::Erfolg oeffne_ordner_mit(const std::string& programm, const std::filesystem::path& ordner) {
    std::error_code fehler;
    // The opener opens whatever it is given by its type: a file would be opened or even run.
    if (!std::filesystem::is_directory(ordner, fehler))
        return gemein::fehler(fmt::format(fmt::runtime(einstellungen::tr("Kein Ordner: {}", "Not a folder: {}")),
                                          ordner.string()));
    std::filesystem::path absolut = std::filesystem::absolute(ordner, fehler);
    if (fehler) absolut = ordner;
    // An absolute path starts with "/", so the opener can never take it for an option.
    std::string pfad = absolut.lexically_normal().string();
    std::string name = programm;
    std::vector<char*> argv{name.data(), pfad.data(), nullptr};
    pid_t kind = 0;
    const int rc = posix_spawnp(&kind, name.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return gemein::fehler(fmt::format(fmt::runtime(einstellungen::tr("{} konnte nicht gestartet werden: {} (os error {})",
                                                                         "{} could not be started: {} (os error {})")),
                                          programm, std::strerror(rc), rc));
    // Reap the opener when it ends, so no zombie is left behind.
    if (!job::starte_losgeloest([kind] {
            int status = 0;
            while (waitpid(kind, &status, 0) < 0 && errno == EINTR) {
            }
        }))
        waitpid(kind, nullptr, WNOHANG);
    return {};
}

gemein::Erfolg oeffne_ordner(const std::filesystem::path& ordner) { return oeffne_ordner_mit("xdg-open", ordner); }

}  // namespace plattform
