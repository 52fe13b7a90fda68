#include "tags/nebendatei.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dateien/attribute.h"
#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "uebertragen/pfade.h"

namespace tags {

namespace {

using dateien::Deskriptor;
using dateien::gleicht;
using dateien::schreibe_alles;

constexpr std::size_t BLOCK = 1 << 20;

std::error_code letzter_fehler() { return {errno, std::system_category()}; }

// Reads up to `laenge` bytes at `offset`; fewer only at the end of the file. -1 on error.
ssize_t lies_an(int fd, char* ziel, std::size_t laenge, off_t offset) {
    std::size_t gelesen = 0;
    while (gelesen < laenge) {
        const ssize_t n = ::pread(fd, ziel + gelesen, laenge - gelesen, offset + static_cast<off_t>(gelesen));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        gelesen += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(gelesen);
}

// Side files are locked while a write of theirs is under way. False only when another writer holds
// the lock; a file system without locks changes nothing.
bool sperre(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

// The path still names the file open at the descriptor.
bool ist_dieselbe(int fd, const std::filesystem::path& pfad) {
    struct stat offen {}, benannt {};
    return ::fstat(fd, &offen) == 0 && ::lstat(pfad.c_str(), &benannt) == 0 && offen.st_dev == benannt.st_dev &&
           offen.st_ino == benannt.st_ino;
}

}  // namespace

// Removes a side file left by an interrupted earlier write of this file: its bytes are a prefix of
// the file's bytes or begin with all of them, and no writer holds it. Removing such a file loses
// nothing; any other file of that name belongs to someone else and stays.
bool entferne_eigenen_rest(const std::filesystem::path& nebendatei, std::string_view alt) {
    Deskriptor rest(::open(nebendatei.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (rest.fd < 0 || ::fstat(rest.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!sperre(rest.fd) || !ist_dieselbe(rest.fd, nebendatei)) return false;
    const auto groesse = static_cast<std::size_t>(st.st_size);
    const std::string_view vergleich = alt.substr(0, std::min(groesse, alt.size()));
    std::vector<char> puffer(BLOCK);
    for (std::size_t pos = 0; pos < vergleich.size(); pos += BLOCK) {
        const std::size_t laenge = std::min(BLOCK, vergleich.size() - pos);
        if (lies_an(rest.fd, puffer.data(), laenge, static_cast<off_t>(pos)) != static_cast<ssize_t>(laenge)) return false;
        if (std::memcmp(puffer.data(), vergleich.data() + pos, laenge) != 0) return false;
    }
    return ::unlink(nebendatei.c_str()) == 0;
}

namespace {

void entferne(const std::filesystem::path& pfad) { ::unlink(pfad.c_str()); }

// Filling a buffer of hundreds of megabytes costs a page fault per 4 KiB; with huge pages (a hint
// the kernel may ignore) a few hundred suffice, which more than halves the time of reading.
void grosse_seiten_erbitten(std::string& puffer) {
    constexpr std::uintptr_t GROSSE_SEITE = std::uintptr_t{2} << 20;
    const auto adresse = reinterpret_cast<std::uintptr_t>(puffer.data());
    const std::uintptr_t anfang = (adresse + GROSSE_SEITE - 1) & ~(GROSSE_SEITE - 1);
    const std::uintptr_t ende = (adresse + puffer.capacity()) & ~(GROSSE_SEITE - 1);
    if (ende > anfang) ::madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_HUGEPAGE);
}

gemein::Fehler pruefung_fehlgeschlagen(const char* deutsch, const char* englisch) {
    return gemein::fehler(einstellungen::tr(deutsch, englisch));
}

gemein::Resultat<dateien::Geschrieben> ersetze(const std::filesystem::path& pfad, std::string_view neu,
                                               std::string_view bisher, std::string_view endung,
                                               const char* fehlerhaft_de, const char* fehlerhaft_en);

}  // namespace

std::filesystem::path nebendatei_pfad(const std::filesystem::path& datei, std::string_view endung) {
    std::filesystem::path p = datei;
    p.replace_extension(std::string(endung));
    return p;
}

gemein::Resultat<std::string> lies_ganz(const std::filesystem::path& pfad, std::size_t reserve) {
    const auto fehler = [](std::error_code ec) {
        return gemein::fehler(fmt::format(fmt::runtime(einstellungen::tr("lesen: {}", "reading: {}")),
                                          dateien::os_fehlertext(ec)));
    };
    // Non-blocking: a FIFO or device under that name must not hang the job.
    Deskriptor datei(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (datei.fd < 0) return fehler(letzter_fehler());
    struct stat st {};
    if (::fstat(datei.fd, &st) != 0) return fehler(letzter_fehler());
    if (!S_ISREG(st.st_mode))
        return fehler(std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument));
    std::string bytes;
    const auto erwartet = static_cast<std::size_t>(st.st_size);
    try {
        bytes.reserve(erwartet + reserve);
    } catch (const std::bad_alloc&) {
        return fehler(std::make_error_code(std::errc::not_enough_memory));
    }
    grosse_seiten_erbitten(bytes);
    bytes.resize(erwartet);
    std::size_t gelesen = 0;
    char mehr[4096];  // the end of the file is proven without growing the buffer
    while (true) {
        const bool voll = gelesen == bytes.size();
        char* ziel = voll ? mehr : bytes.data() + gelesen;
        const ssize_t n = ::read(datei.fd, ziel, voll ? sizeof mehr : bytes.size() - gelesen);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fehler(letzter_fehler());
        if (n == 0) break;
        if (voll) bytes.append(mehr, static_cast<std::size_t>(n));  // the file grew meanwhile
        gelesen += static_cast<std::size_t>(n);
    }
    bytes.resize(gelesen);
    return bytes;
}

std::string fehler_schreiben(const std::error_code& fehler) {
    return fmt::format(fmt::runtime(einstellungen::tr("schreiben: {}", "writing: {}")), dateien::os_fehlertext(fehler));
}

std::string zeit_verloren() {
    return einstellungen::tr("\u00c4nderungszeit nicht erhalten: das Dateisystem hat sie nicht \u00fcbernommen",
                             "Modification time not kept: the file system did not take it");
}

std::string warnung(const dateien::Geschrieben& geschrieben) {
    std::string text = geschrieben.zeit_verloren ? zeit_verloren() : "";
    if (geschrieben.attribute_verloren.empty()) return text;
    if (!text.empty()) text += "; ";
    text += fmt::format(fmt::runtime(einstellungen::tr("Erweiterte Attribute nicht erhalten: {}",
                                                       "Extended attributes not kept: {}")),
                        fmt::join(geschrieben.attribute_verloren, ", "));
    return text;
}

gemein::Resultat<dateien::Geschrieben> ersetze_ueber_nebendatei(const std::filesystem::path& pfad, std::string_view neu,
                                                                std::size_t alt_groesse) {
    return ersetze(pfad, neu, neu.substr(0, alt_groesse), SCHLAGWORT_ENDUNG,
                   "Pr\u00fcfung fehlgeschlagen: Nebendatei fehlerhaft", "Check failed: temporary file faulty");
}

gemein::Resultat<dateien::Geschrieben> ersetze_ueber_nebendatei(const std::filesystem::path& pfad, std::string_view neu,
                                                                std::string_view bisher, std::string_view endung) {
    return ersetze(pfad, neu, bisher, endung, "Nebendatei fehlerhaft \u2013 nichts ver\u00e4ndert",
                   "Temporary file faulty \u2013 nothing changed");
}

namespace {

// The side file's faulty read-back is told in the words of the caller's own check.
gemein::Resultat<dateien::Geschrieben> ersetze(const std::filesystem::path& pfad, std::string_view neu,
                                               std::string_view bisher, std::string_view endung,
                                               const char* fehlerhaft_de, const char* fehlerhaft_en) {
    const std::filesystem::path neben = nebendatei_pfad(pfad, endung);

    // Created new, never truncating a file that is already there.
    Deskriptor datei = dateien::oeffne_neu(neben, 0600);
    if (datei.fd < 0) {
        std::error_code ec = letzter_fehler();
        if (ec.value() == EEXIST && entferne_eigenen_rest(neben, bisher)) {
            datei = dateien::oeffne_neu(neben, 0600);
            if (datei.fd < 0) ec = letzter_fehler();
        }
        if (datei.fd < 0) return gemein::fehler(fehler_schreiben(ec));
    }
    // Locked through a second descriptor that stays open until after the rename, so that another
    // writer of the same PDF neither removes this file nor renames it half written. Between the
    // creation and the lock such a writer may have taken it for a rest and removed it.
    // Writable, as NFS takes exclusive locks only on such descriptors; a file system without locks
    // leaves the file unlocked, as before.
    Deskriptor sperrung(::open(neben.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    while (sperrung.fd >= 0 && ::flock(sperrung.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (sperrung.fd < 0 || !ist_dieselbe(datei.fd, neben) || !ist_dieselbe(sperrung.fd, neben))
        return gemein::fehler(fehler_schreiben(std::make_error_code(std::errc::file_exists)));

    const auto schreibfehler = [&](std::error_code ec) {
        datei.schliesse();
        entferne(neben);
        return gemein::fehler(fehler_schreiben(ec));
    };
    if (!schreibe_alles(datei.fd, neu)) return schreibfehler(letzter_fehler());
    // On disk before it replaces the original; a file system without fsync is no reason to fail.
    if (!dateien::synchronisiere(datei.fd)) return schreibfehler(letzter_fehler());
    gemein::haltepunkt("nebendatei_geschrieben");

    if (!gleicht(datei.fd, neu)) {
        datei.schliesse();
        entferne(neben);
        return pruefung_fehlgeschlagen(fehlerhaft_de, fehlerhaft_en);
    }
    // The PDF must still be the file that was read: otherwise someone else's change would be lost.
    struct stat st {};
    dateien::Attribute attribute;
    {
        Deskriptor original(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (original.fd < 0 || ::fstat(original.fd, &st) != 0 || !S_ISREG(st.st_mode) || !gleicht(original.fd, bisher)) {
            datei.schliesse();
            entferne(neben);
            return pruefung_fehlgeschlagen("Prüfung fehlgeschlagen: Original verändert",
                                           "Check failed: original changed");
        }
        attribute = dateien::lies_attribute(original.fd);
    }
    // Permissions, owner, extended attributes and modification time of the PDF; what the system
    // refuses stays as it is, and the attributes it refuses are named.
    dateien::Geschrieben geschrieben;
    geschrieben.attribute_verloren = std::move(attribute.nicht_gelesen);
    const auto verloren = [&](std::vector<std::string> namen) {
        for (std::string& n : namen) geschrieben.attribute_verloren.push_back(std::move(n));
    };
    verloren(dateien::setze_benutzerattribute(datei.fd, attribute.werte));
    if (::fchown(datei.fd, st.st_uid, st.st_gid) != 0) (void)::fchown(datei.fd, static_cast<uid_t>(-1), st.st_gid);
    ::fchmod(datei.fd, st.st_mode & 01777);  // no set-id bits on a file we own
    verloren(dateien::setze_zugriffsliste(datei.fd, attribute.werte));
    geschrieben.zeit_verloren = !dateien::setze_aenderungszeit(datei.fd, st.st_mtim);
    if (datei.schliesse() != 0) {
        const auto ec = letzter_fehler();
        entferne(neben);
        return gemein::fehler(fehler_schreiben(ec));
    }

    std::error_code ec;
    std::filesystem::rename(neben, pfad, ec);
    if (ec) return gemein::fehler(uebertragen::ersetzen_fehlgeschlagen(neben, ec));
    // Make the rename itself durable.
    dateien::synchronisiere_ordner(pfad.parent_path());
    return geschrieben;
}

}  // namespace

}  // namespace tags
