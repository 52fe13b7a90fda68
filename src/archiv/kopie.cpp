#include "archiv/kopie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/neue_datei.h"
#include "dateien/umbenennen.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"

namespace archiv {

namespace {

constexpr std::size_t STUECK = std::size_t{8} << 20;

gemein::Fehler kopierfehler(int fehler) {
    return gemein::fehler(
        fmt::format(fmt::runtime(einstellungen::tr("Kopieren: {}", "Copying: {}")), dateien::os_fehlertext(fehler)));
}

// Copies the whole file in the kernel where it can (no detour through our memory), else through a
// buffer; always through the buffer when the bytes read are to be hashed on their way. The first
// piece is followed by a crash point, so tests can stop with half a copy.
bool kopiere_inhalt(int von, int nach, dateien::Md5Fortlaufend* gelesen) {
    bool im_kern = gelesen == nullptr;
    std::vector<char> puffer;
    bool erstes = true;
    for (;;) {
        ssize_t n;
        if (im_kern) {
            n = ::copy_file_range(von, nullptr, nach, nullptr, STUECK, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) && erstes) {
                im_kern = false;
                continue;
            }
        } else {
            if (puffer.empty()) puffer.resize(std::size_t{1} << 20);
            n = ::read(von, puffer.data(), puffer.size());
            const std::string_view stueck(puffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
            if (n > 0 && gelesen) dateien::fuege_an(*gelesen, stueck);
            if (n > 0 && !dateien::schreibe_alles(nach, stueck)) return false;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (erstes) gemein::haltepunkt("kopie_halb");
        erstes = false;
    }
}

gemein::Fehler keine_datei() {
    return gemein::fehler(einstellungen::tr("Kopieren: Original ist keine gewöhnliche Datei",
                                            "Copying: the original is not a regular file"));
}

// The original is opened without following a link: a path that became a link since planning may
// lead anywhere, also out of the archive, and its bytes would check out against themselves. What
// cannot be opened at all for being no file (a socket) is named as such, not by the system's code.
gemein::Fehler oeffnen_fehler(const std::filesystem::path& quelle, int fehler) {
    struct stat st {};
    if (::lstat(quelle.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return kopierfehler(fehler);
    if (S_ISLNK(st.st_mode))
        return gemein::fehler(einstellungen::tr("Kopieren: Original ist ein Verweis – nicht verfolgt",
                                                "Copying: the original is a link – not followed"));
    return keine_datei();
}

// The side file of one copy goes on every way out of it but the rename (an error, a fault thrown
// midway), as long as it is still the file this copy made: one that someone else put under its
// name meanwhile stays. A second descriptor keeps the file alive after the copy's own is closed,
// so no other file can meanwhile get its number.
struct EigeneNebendatei {
    std::filesystem::path pfad;
    dateien::Deskriptor halt;
    bool behalten = false;

    EigeneNebendatei(std::filesystem::path p, int fd) : pfad(std::move(p)), halt(::fcntl(fd, F_DUPFD_CLOEXEC, 0)) {}
    ~EigeneNebendatei() {
        struct stat eigen {}, da {};
        if (!behalten && halt.offen() && ::fstat(halt.fd, &eigen) == 0 && ::lstat(pfad.c_str(), &da) == 0 &&
            da.st_dev == eigen.st_dev && da.st_ino == eigen.st_ino)
            ::unlink(pfad.c_str());
    }
};

}  // namespace

gemein::Resultat<dateien::Geschrieben> kopiere_verifiziert(const std::filesystem::path& quelle,
                                                           const std::filesystem::path& ziel, const std::string& md5) {
    // Non-blocking, so that a FIFO under the original's name cannot hang the worker; only what the
    // opened descriptor shows to be a regular file is copied.
    dateien::Deskriptor original(::open(quelle.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (!original.offen()) return oeffnen_fehler(quelle, errno);
    struct stat st {};
    if (::fstat(original.fd, &st) != 0) return kopierfehler(errno);
    if (!S_ISREG(st.st_mode)) return keine_datei();
    ::posix_fadvise(original.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // Created new: a side file of that name that is already there belongs to someone else.
    const std::filesystem::path teil = dateien::teil_pfad(ziel);
    dateien::Deskriptor kopie = dateien::oeffne_neu(teil, st.st_mode & 0777);
    if (!kopie.offen()) return kopierfehler(errno);
    EigeneNebendatei nebendatei(teil, kopie.fd);
    if (!nebendatei.halt.offen()) {
        const int fehler = errno;
        ::unlink(teil.c_str());
        return kopierfehler(fehler);
    }

    // Without the original's MD5 (it could not be read when it was analysed) the copy is checked
    // against the bytes actually read from it now.
    std::optional<dateien::Md5Fortlaufend> gelesen;
    if (md5.empty()) gelesen = dateien::beginne_md5();
    if (!kopiere_inhalt(original.fd, kopie.fd, gelesen ? &*gelesen : nullptr)) return kopierfehler(errno);
    const std::string erwartet = gelesen ? dateien::md5_von(*gelesen) : md5;
    // The original's modification time (the access time stays the system's); a refusal is no error
    // of the copy, only a warning.
    dateien::Geschrieben geschrieben;
    geschrieben.zeit_verloren = !dateien::setze_aenderungszeit(kopie.fd, st.st_mtim);
    // The disk starts writing while the copy is read back; fsync then waits only for the rest.
    ::sync_file_range(kopie.fd, 0, 0, SYNC_FILE_RANGE_WRITE);

    auto geprueft = dateien::md5_deskriptor(kopie.fd);
    if (!geprueft || *geprueft != erwartet)
        return gemein::fehler(
            einstellungen::tr("Kopie weicht vom Original ab – verworfen", "Copy differs from the original – discarded"));
    gemein::haltepunkt("kopie_geprueft");
    if (!dateien::synchronisiere(kopie.fd) || kopie.schliesse() != 0) return kopierfehler(errno);
    gemein::haltepunkt("kopie_synchron");

    std::error_code fehler;
    if (!dateien::umbenennen_ohne_ersetzen(teil, ziel, fehler)) {
        // Someone took the name after the entry was checked; the entry fails, its side file goes.
        if (fehler == std::errc::file_exists)
            return gemein::fehler(einstellungen::tr("Ziel existiert bereits", "Target already exists"));
        return gemein::fehler(fmt::format(fmt::runtime(einstellungen::tr("Abschließen: {}", "Finishing: {}")),
                                          dateien::os_fehlertext(fehler)));
    }
    nebendatei.behalten = true;
    gemein::haltepunkt("kopie_umbenannt");
    return geschrieben;
}

}  // namespace archiv
