/*
 * Wraps POSIX descriptors for the code that writes files: a destructor that closes, a write loop,
 * and syncing of files and folders.
 */
#include "dateien/deskriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dateien {

Deskriptor::~Deskriptor() {
    if (fd >= 0) ::close(fd);
}

int Deskriptor::schliesse() {
    const int r = ::close(fd);
    // Keeps the destructor from closing the same number again, which another open may hold by
    // then.
    fd = -1;
    return r;
}

bool schreibe_alles(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, yet callers read it after false.
            if (n == 0) errno = EIO;
            return false;
        }
        // write may take only part; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool synchronisiere(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL || errno == ENOTSUP;
    }
    return true;
}

void synchronisiere_ordner(const std::filesystem::path& ordner) {
    // The parent path of a bare file name is empty and means the current folder.
    Deskriptor verzeichnis(::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (verzeichnis.offen()) ::fsync(verzeichnis.fd);
}

}  // namespace dateien
