#include "einstellungen/schreibsperre.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace einstellungen {

namespace {

// One mutex per file for the whole process: the threads stay serialised also where the file lock
// cannot be had (no lock file, a file system without locks).
std::shared_ptr<std::mutex> sperre_fuer(const std::filesystem::path& datei) {
    static std::mutex register_sperre;
    static std::map<std::string, std::shared_ptr<std::mutex>> sperren;
    std::lock_guard<std::mutex> g(register_sperre);
    auto& s = sperren[datei.native()];
    if (!s) s = std::make_shared<std::mutex>();
    return s;
}

}  // namespace

Schreibsperre::Schreibsperre(const std::filesystem::path& ziel)
    : faeden(sperre_fuer(ziel)),
      halt(*faeden),
      datei(::open((ziel.native() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    while (datei.offen() && ::flock(datei.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

}  // namespace einstellungen
