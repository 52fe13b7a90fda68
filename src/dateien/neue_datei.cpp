/*
 * Writes a new file through a side file, in a fixed order: create, write, sync, read back, close,
 * rename, sync the folder. Up to the rename the final name is untouched, and each failure on the
 * way removes the side file and returns the OS error text.
 */
#include "dateien/neue_datei.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/umbenennen.h"
#include "gemein/haltepunkt.h"

namespace dateien {

namespace {

// True when the file holds exactly the bytes.
bool gleicht(int fd, std::string_view erwartet) {
    // One byte more than expected is asked for, so that a longer file shows: for 10 expected bytes
    // the buffer holds 11, and reading 11 makes the lengths differ.
    std::string gelesen(erwartet.size() + 1, '\0');
    std::size_t n = 0;
    while (n < gelesen.size()) {
        const ssize_t r = ::pread(fd, gelesen.data() + n, gelesen.size() - n, static_cast<off_t>(n));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        n += static_cast<std::size_t>(r);
    }
    return n == erwartet.size() && std::memcmp(gelesen.data(), erwartet.data(), n) == 0;
}

}  // namespace

std::filesystem::path teil_pfad(const std::filesystem::path& pfad) {
    std::filesystem::path teil = pfad;
    teil += ".teil";
    return teil;
}

gemein::Erfolg schreibe_neue_datei(const std::filesystem::path& pfad, std::string_view bytes) {
    const std::filesystem::path teil = teil_pfad(pfad);
    // O_EXCL makes sure the side file is ours, so the unlink on failure cannot hit another's.
    // Reading back needs O_RDWR.
    Deskriptor datei(::open(teil.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!datei.offen()) return gemein::fehler(os_fehlertext(errno));
    // The error number comes in by value, because close and unlink may change errno before the
    // text is made.
    const auto scheitern = [&](int fehler) {
        datei.schliesse();
        ::unlink(teil.c_str());
        return gemein::fehler(os_fehlertext(fehler));
    };

    const std::size_t haelfte = bytes.size() / 2;
    if (!schreibe_alles(datei.fd, bytes.substr(0, haelfte))) return scheitern(errno);
    gemein::haltepunkt("neue_datei_halb");
    if (!schreibe_alles(datei.fd, bytes.substr(haelfte))) return scheitern(errno);
    if (!synchronisiere(datei.fd)) return scheitern(errno);
    if (!gleicht(datei.fd, bytes)) return scheitern(EIO);
    // Some file systems report a failed write only on close, so this must succeed before the
    // rename.
    if (datei.schliesse() != 0) return scheitern(errno);
    gemein::haltepunkt("neue_datei_geschrieben");

    std::error_code fehler;
    if (!umbenennen_ohne_ersetzen(teil, pfad, fehler)) {
        ::unlink(teil.c_str());
        return gemein::fehler(os_fehlertext(fehler));
    }
    synchronisiere_ordner(pfad.parent_path());
    return {};
}

}  // namespace dateien
