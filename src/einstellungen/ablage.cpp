#include "einstellungen/ablage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/umbenennen.h"
#include "einstellungen/sprache.h"

namespace einstellungen {

namespace fs = std::filesystem;

namespace {

// Reads to the end; false with errno set on a read error.
bool lies_alles(int fd, std::string& aus, std::size_t hoechstens) {
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        aus.append(puffer, static_cast<std::size_t>(n));
        // Checked after the append, so the text can exceed the limit by up to one buffer: with a
        // limit of 10, a first read of 100 bytes leaves all 100 in it.
        if (aus.size() > hoechstens) return true;
    }
}

gemein::Erfolg schreibe_seitendatei(const fs::path& pfad, const fs::path& ziel, std::string_view inhalt) {
    // A side file left by a failed rename may carry rights that forbid writing it, or be a link:
    // a fresh one takes its place.
    if (::unlink(pfad.c_str()) != 0 && errno != ENOENT) return gemein::fehler(dateien::os_fehlertext(errno));
    dateien::Deskriptor datei = dateien::oeffne_neu(pfad, 0644);
    if (!datei.offen()) return gemein::fehler(dateien::os_fehlertext(errno));
    // The replacement keeps the access rights the user gave the file.
    struct stat bisher {};
    if (::stat(ziel.c_str(), &bisher) == 0 && S_ISREG(bisher.st_mode)) (void)::fchmod(datei.fd, bisher.st_mode & 07777);
    if (!dateien::schreibe_alles(datei.fd, inhalt) || !dateien::synchronisiere(datei.fd))
        return gemein::fehler(dateien::os_fehlertext(errno));
    // Read back what reached the disk before it replaces anything.
    const bool gleich = dateien::gleicht(datei.fd, inhalt);
    if (datei.schliesse() != 0) return gemein::fehler(dateien::os_fehlertext(errno));
    if (!gleich)
        return gemein::fehler(tr("Die geschriebene Datei weicht vom Inhalt ab", "The written file differs from its content"));
    return {};
}

}  // namespace

std::optional<std::string> lies_datei(const fs::path& datei, int& fehler) {
    fehler = 0;
    const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fehler = errno;
        return std::nullopt;
    }
    std::string inhalt;
    // SIZE_MAX lifts the limit, so the whole file is read.
    const bool gelungen = lies_alles(fd, inhalt, SIZE_MAX);
    // Taken before close, which may change errno.
    if (!gelungen) fehler = errno;
    ::close(fd);
    if (!gelungen) return std::nullopt;
    return inhalt;
}

gemein::Erfolg ersetze_datei(const fs::path& ziel, const fs::path& seitendatei, std::string_view inhalt) {
    if (auto ok = schreibe_seitendatei(seitendatei, ziel, inhalt); !ok) {
        std::error_code egal;
        fs::remove(seitendatei, egal);
        return ok;
    }
    std::error_code fehler;
    fs::rename(seitendatei, ziel, fehler);
    if (fehler) return gemein::fehler(dateien::os_fehlertext(fehler));
    // Make the rename itself durable; the file is in place either way, so errors here do not count.
    dateien::synchronisiere_ordner(ziel.parent_path());
    return {};
}

gemein::Erfolg lege_beiseite(const fs::path& datei) {
    auto beiseite = lege_beiseite_benannt(datei);
    if (!beiseite) return gemein::fehler(beiseite.fehler());
    return {};
}

gemein::Resultat<std::optional<fs::path>> lege_beiseite_benannt(const fs::path& datei) {
    std::error_code fehler;
    // symlink_status does not follow links, so a link whose target is gone is still moved aside.
    if (!fs::exists(fs::symlink_status(datei, fehler))) return std::optional<fs::path>{};
    for (int n = 1; n <= 9999; ++n) {
        fs::path ziel = datei;
        ziel += n == 1 ? std::string(".defekt") : ".defekt." + std::to_string(n);
        if (dateien::umbenennen_ohne_ersetzen(datei, ziel, fehler)) return std::optional<fs::path>{ziel};
        // Only a taken name leads to the next number; another error ends the search at once.
        if (fehler != std::errc::file_exists) return gemein::fehler(dateien::os_fehlertext(fehler));
    }
    return gemein::fehler(dateien::os_fehlertext(EEXIST));
}

}  // namespace einstellungen
