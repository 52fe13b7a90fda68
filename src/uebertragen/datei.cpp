/*
 * Wraps POSIX calls on files and entries, handing failures back as the system's error text, as
 * none or as false. Reading contents and resolving a folder follow links, while the lstat-based
 * functions look at the entry itself, so the two groups can answer differently for one path. The
 * containment test needs an archive path already resolved by kanonischer_ordner. No state is kept
 * between calls: an answer holds only for the moment it was taken.
 */
#include "uebertragen/datei.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"
#include "gemein/csv.h"
#include "gemein/text.h"
#include "uebertragen/pfade.h"

namespace uebertragen {

namespace {

gemein::Fehler os_fehler(int errnum) { return gemein::fehler(dateien::os_fehlertext(errnum)); }

}  // namespace

gemein::Resultat<std::string> lies_datei(const std::filesystem::path& pfad) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before its type could be tested.
    dateien::Deskriptor datei(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (datei.fd < 0) return os_fehler(errno);
    struct stat st {};
    if (::fstat(datei.fd, &st) != 0) return os_fehler(errno);
    // Tested on the open descriptor, so the entry checked is the one read. A read-only open of a
    // directory succeeds, hence its own error here.
    if (!S_ISREG(st.st_mode)) return os_fehler(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        return os_fehler(ENOMEM);
    }
    std::size_t gelesen = 0;
    while (true) {
        // Also keeps the count above zero, since a zero-length read returns 0 like the end of the
        // file. With 10 bytes, the buffer grows to 65546, the next read gives 0, and the final
        // resize cuts it back to 10.
        if (gelesen == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew meanwhile
        const ssize_t n = ::read(datei.fd, bytes.data() + gelesen, bytes.size() - gelesen);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return os_fehler(errno);
        if (n == 0) break;
        gelesen += static_cast<std::size_t>(n);
    }
    bytes.resize(gelesen);
    return bytes;
}

gemein::Resultat<struct stat> lies_eintrag(const std::filesystem::path& pfad) {
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) != 0) return os_fehler(errno);
    return st;
}

Dateikennung kennung_von(const struct stat& st) {
    // Before 1970 the seconds are negative and the nanoseconds still count forward: -1 s and
    // 500000000 ns give -500000000.
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::int64_t sekunden_von(const struct stat& st) { return static_cast<std::int64_t>(st.st_mtim.tv_sec); }

bool ist_gewoehnliche_datei(const std::filesystem::path& pfad) {
    struct stat st {};
    return ::lstat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::filesystem::path> kanonischer_ordner(const std::filesystem::path& ordner) {
    std::error_code fehler;
    auto kanonisch = std::filesystem::canonical(ordner, fehler);
    if (fehler) return std::nullopt;
    return kanonisch;
}

bool liegt_wirklich_in(const std::filesystem::path& datei, const std::filesystem::path& kanonisches_archiv) {
    const auto name = dateien::letzte_komponente(datei.native());
    if (!name) return false;
    // A bare file name has an empty parent, which canonical cannot resolve, so the current folder
    // stands in.
    const auto ordner = kanonischer_ordner(datei.parent_path().empty() ? "." : datei.parent_path());
    // Only the folder is resolved, not a link in the last name. If /a/x links to /b, /a/x/f
    // becomes /b/f, which is outside /a.
    return ordner && liegt_in(*ordner / std::string(*name), kanonisches_archiv);
}

std::string ausserhalb_des_alten_archivs() {
    return einstellungen::tr("Liegt au\u00dferhalb des alten Archivs \u2013 \u00fcbersprungen",
                             "Lies outside the old archive \u2013 skipped");
}

std::optional<std::string> nicht_protokollierbar(const std::filesystem::path& pfad) {
    // A row is one line.
    if (gemein::hat_zeilenumbruch(dateien::pfadtext(pfad)))
        return einstellungen::tr("Pfad mit Zeilenumbruch \u2013 \u00fcbersprungen", "Path with a line break \u2013 skipped");
    // The log holds paths as text: a name that is no UTF-8 (Latin-1 from an old disk) would come back
    // with U+FFFD in it.
    if (!gemein::ist_utf8(pfad.native()))
        return einstellungen::tr("Pfad ist kein g\u00fcltiger Text (UTF-8) \u2013 \u00fcbersprungen",
                                 "Path is not valid text (UTF-8) \u2013 skipped");
    return std::nullopt;
}

}  // namespace uebertragen
