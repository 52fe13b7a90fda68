/*
 * Lets a caller create a file, write it, compare its content, sync it and set its time, all on one
 * raw descriptor held by a move-only owner. A failed system call reports through the return value
 * and leaves its cause in errno, which the caller must take before its next call. A mere mismatch
 * of content or time sets no errno. The two atomic hooks are shared by all threads and start out
 * empty.
 */
#include "dateien/deskriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace dateien {

namespace {

constexpr std::size_t BLOCK = std::size_t{1} << 20;

// Nanoseconds since 1970.
__int128 nanosekunden(const struct timespec& zeit) {
    return static_cast<__int128>(zeit.tv_sec) * 1'000'000'000 + zeit.tv_nsec;
}

}  // namespace

std::atomic<Ordnerbeobachter> ORDNERBEOBACHTER{nullptr};
std::atomic<Syncstoerung> SYNCSTOERUNG{nullptr};

Deskriptor::~Deskriptor() {
    if (fd >= 0) ::close(fd);
}

// The source is left at -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
Deskriptor::Deskriptor(Deskriptor&& anderer) noexcept : fd(std::exchange(anderer.fd, -1)) {}

Deskriptor& Deskriptor::operator=(Deskriptor&& anderer) noexcept {
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &anderer) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(anderer.fd, -1);
    }
    return *this;
}

int Deskriptor::schliesse() {
    const int r = ::close(fd);
    // Cleared even when close fails: Linux has released the number by then, and a second close
    // could hit a file another thread has just opened.
    fd = -1;
    return r;
}

Deskriptor oeffne_neu(const std::filesystem::path& pfad, mode_t rechte) {
    return Deskriptor(::open(pfad.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, rechte));
}

bool schreibe_alles(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool gleicht(int fd, std::string_view erwartet) {
    // One byte more than expected is read, so that a longer file shows.
    std::vector<char> puffer(std::min(BLOCK, erwartet.size() + 1));
    std::size_t pos = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, puffer.data(), puffer.size(), static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return pos == erwartet.size();
        const auto stueck = static_cast<std::size_t>(n);
        // pos never exceeds the expected size, so the subtraction cannot wrap. With 5 bytes
        // expected and 6 in the file, the first read can return 6 > 5 - 0, which ends in false
        // before memcmp could run past the expected bytes.
        if (stueck > erwartet.size() - pos || std::memcmp(puffer.data(), erwartet.data() + pos, stueck) != 0)
            return false;
        pos += stueck;
    }
}

bool synchronisiere(int fd) {
    // Loaded once into a local, so the pointer tested is the one called.
    if (const Syncstoerung stoerung = SYNCSTOERUNG.load(std::memory_order_relaxed)) {
        if (const int fehler = stoerung(fd); fehler != 0) {
            errno = fehler;
            return false;
        }
    }
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL || errno == ENOTSUP;
    }
    return true;
}

bool setze_aenderungszeit(int fd, const struct timespec& aenderung) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const struct timespec zeiten[2] = {st.st_atim, aenderung};
    if (::futimens(fd, zeiten) != 0 || ::fstat(fd, &st) != 0) return false;
    // Some file systems keep times coarser than the nanosecond, down to two seconds (FAT).
    const __int128 abstand = nanosekunden(st.st_mtim) - nanosekunden(aenderung);
    constexpr __int128 ZWEI_SEKUNDEN = 2'000'000'000;
    return abstand > -ZWEI_SEKUNDEN && abstand < ZWEI_SEKUNDEN;
}

void synchronisiere_ordner(const std::filesystem::path& ordner) {
    // A bare file name has an empty parent path, which open would reject; it means the current
    // folder.
    const std::filesystem::path pfad = ordner.empty() ? std::filesystem::path(".") : ordner;
    Deskriptor verzeichnis(::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (verzeichnis.offen()) ::fsync(verzeichnis.fd);
    if (const Ordnerbeobachter b = ORDNERBEOBACHTER.load(std::memory_order_relaxed)) b(pfad);
}

}  // namespace dateien
