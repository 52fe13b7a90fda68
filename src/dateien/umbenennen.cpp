#include "dateien/umbenennen.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dateien/fehler.h"

namespace dateien {

namespace {

bool fehlschlag(int errnum, std::error_code& fehler) {
    fehler = std::error_code(errnum, std::system_category());
    return false;
}

bool umbenennen_auf_sich(const std::filesystem::path& von, const std::filesystem::path& nach,
                         std::error_code& fehler) {
    if (::rename(von.c_str(), nach.c_str()) != 0) return fehlschlag(errno, fehler);
    return true;
}

// For file systems without renameat2 flags: a hard link fails on an existing name like the
// rename would, then the old name goes.
bool ueber_verknuepfung(const std::filesystem::path& von, const std::filesystem::path& nach,
                        std::error_code& fehler) {
    if (::link(von.c_str(), nach.c_str()) == 0) {
        if (::unlink(von.c_str()) == 0) return true;
        const int e = errno;
        ::unlink(nach.c_str());
        return fehlschlag(e, fehler);
    }
    const int e = errno;
    if (e == EEXIST) {
        if (selber_eintrag(von, nach)) return umbenennen_auf_sich(von, nach, fehler);
        return fehlschlag(EEXIST, fehler);
    }
    if (e != EPERM && e != EOPNOTSUPP && e != ENOSYS && e != EMLINK) return fehlschlag(e, fehler);
    // Neither flags nor hard links (FAT, some network shares, folders): check right before renaming.
    struct stat st {};
    if (::lstat(nach.c_str(), &st) == 0) return fehlschlag(EEXIST, fehler);
    if (errno != ENOENT) return fehlschlag(errno, fehler);
    return umbenennen_auf_sich(von, nach, fehler);
}

}  // namespace

bool selber_eintrag(const std::filesystem::path& von, const std::filesystem::path& nach) {
    struct stat a {}, b {};
    if (::lstat(von.c_str(), &a) != 0 || ::lstat(nach.c_str(), &b) != 0) return false;
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
    // One path names one entry, however many links its file has.
    if (von == nach) return true;
    return a.st_nlink <= 1 || S_ISDIR(a.st_mode);
}

bool umbenennen_ohne_ersetzen(const std::filesystem::path& von, const std::filesystem::path& nach,
                              std::error_code& fehler) {
    fehler.clear();
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) return true;
    const int e = errno;
    if (e == EEXIST) {
        if (selber_eintrag(von, nach)) return umbenennen_auf_sich(von, nach, fehler);
        return fehlschlag(EEXIST, fehler);
    }
    if (e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) return ueber_verknuepfung(von, nach, fehler);
    return fehlschlag(e, fehler);
}

gemein::Erfolg umbenennen_ohne_ersetzen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    std::error_code fehler;
    if (!umbenennen_ohne_ersetzen(von, nach, fehler)) return gemein::fehler(os_fehlertext(fehler));
    return {};
}

}  // namespace dateien
