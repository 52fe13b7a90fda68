// Reading the note back from the last 4 MiB of a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "gemein/text.h"
#include "tags/tags.h"
#include "tags/vermerk_suche.h"

namespace tags {

namespace {

constexpr off_t SCHWANZ = 4 * 1024 * 1024;

// The bytes from max(0, size - 4 MiB) to the end; none on any failure.
std::optional<std::string> lies_schwanz(const std::filesystem::path& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not block
    if (fd < 0) return std::nullopt;
    std::optional<std::string> ergebnis;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t anfang = st.st_size > SCHWANZ ? st.st_size - SCHWANZ : 0;
        std::string bytes(static_cast<std::size_t>(st.st_size - anfang), '\0');
        std::size_t gelesen = 0;
        bool fehler = false;
        while (gelesen < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + gelesen, bytes.size() - gelesen,
                                      anfang + static_cast<off_t>(gelesen));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                fehler = true;
                break;
            }
            if (n == 0) break;  // the file shrank meanwhile: take what is there
            gelesen += static_cast<std::size_t>(n);
        }
        if (!fehler) {
            bytes.resize(gelesen);
            ergebnis = std::move(bytes);
        }
    }
    ::close(fd);
    return ergebnis;
}

}  // namespace

std::optional<analyse::Ergebnis> lies_vermerk(const std::filesystem::path& pfad) {
    try {
        const auto schwanz = lies_schwanz(pfad);
        if (!schwanz) return std::nullopt;
        return letzter_vermerk(gemein::utf8_verlustbehaftet(*schwanz));
    } catch (...) {
        // Out of memory or a fault of the JSON reader: this read-back reports nothing, ever.
        return std::nullopt;
    }
}

}  // namespace tags
