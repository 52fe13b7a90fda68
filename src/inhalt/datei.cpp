#include "inhalt/datei.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dateien/fehler.h"

namespace inhalt {

namespace {

// The system could not open or read the file just now (gone, no permission, a disk error): nothing
// is known about its content, so the same file may well be read later.
gemein::Fehler lesefehler(int errnum) { return gemein::voruebergehender_fehler(dateien::os_fehlertext(errnum)); }

gemein::Resultat<std::uint64_t> groesse_offen(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return lesefehler(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

gemein::Resultat<int> oeffne_lesend(const std::filesystem::path& pfad) {
    // O_NONBLOCK: a named pipe with that name must not hang a worker.
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return lesefehler(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int fehler = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return lesefehler(fehler);
    }
    return fd;
}

gemein::Resultat<std::uint64_t> dateigroesse(const std::filesystem::path& pfad) {
    auto fd = oeffne_lesend(pfad);
    if (!fd) return fd.fehlerwert();
    auto groesse = groesse_offen(*fd);
    ::close(*fd);
    return groesse;
}

gemein::Resultat<std::string> lies_hoechstens(const std::filesystem::path& pfad, std::uint64_t grenze) {
    auto fd = oeffne_lesend(pfad);
    if (!fd) return fd.fehlerwert();
    std::string bytes;
    if (auto groesse = groesse_offen(*fd); groesse.ok()) bytes.reserve(std::min(*groesse, grenze));
    char puffer[1 << 16];
    while (bytes.size() < grenze) {
        const std::size_t wunsch = std::min<std::uint64_t>(sizeof puffer, grenze - bytes.size());
        const ssize_t n = ::read(*fd, puffer, wunsch);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int fehler = errno;
            ::close(*fd);
            return lesefehler(fehler);
        }
        if (n == 0) break;
        bytes.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(*fd);
    return bytes;
}

}  // namespace inhalt
