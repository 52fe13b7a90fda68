#include "verlauf/verlauf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "einstellungen/datenordner.h"

namespace verlauf {

std::string zeile(const std::tm& zeit, std::string_view text) {
    char stempel[64];
    const std::size_t n = std::strftime(stempel, sizeof stempel, "%Y-%m-%d %H:%M:%S", &zeit);
    std::string aus(stempel, n);
    aus += "  ";
    aus += text;
    aus += '\n';
    return aus;
}

void protokolliere(std::string_view text) {
    const std::time_t jetzt = std::time(nullptr);
    std::tm ortszeit{};
    localtime_r(&jetzt, &ortszeit);
    const std::string inhalt = zeile(ortszeit, text);
    const auto datei = einstellungen::datenordner() / "verlauf.log";
    const int fd = ::open(datei.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write per line: with O_APPEND the line lands whole at the end even when threads write at once.
    ssize_t n;
    do {
        n = ::write(fd, inhalt.data(), inhalt.size());
    } while (n < 0 && errno == EINTR);
    ::close(fd);
}

}  // namespace verlauf
