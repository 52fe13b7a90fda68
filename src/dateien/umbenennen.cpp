#include "dateien/umbenennen.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/platzhalter.h"
#include "gemein/haltepunkt.h"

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

// Where renameat2 takes no flags (FUSE mounts, some network file systems) the target name is first
// claimed by a placeholder that holds no data, and a single rename then moves the document over
// it. That rename is the only step that touches the document, so at every moment it has exactly
// one of its two names. A crash before the rename leaves the placeholder beside the untouched
// document: a symbolic link that leads nowhere, which listings pass by like any broken link, and
// which keeps the name taken until a later rename finds its process gone for sure and removes it
// (platzhalter.h tells when a process is; one of another machine or namespace keeps it). Where
// there are no symbolic links the placeholder is an empty file; for a folder it is an empty
// folder, which is all a folder can be renamed over.
struct Platzhalter {
    enum class Art { Verweis, Datei, Ordner } art = Art::Verweis;
    dev_t geraet = 0;
    ino_t knoten = 0;
    std::string text;  // what the link holds
};

// The link's text, or none when the entry is no link.
std::optional<std::string> verweistext(const std::filesystem::path& pfad) {
    char text[512];  // a placeholder's text is far shorter; a longer one is no placeholder
    const ssize_t n = ::readlink(pfad.c_str(), text, sizeof text);
    if (n < 0 || static_cast<std::size_t>(n) == sizeof text) return std::nullopt;
    return std::string(text, static_cast<std::size_t>(n));
}

// The placeholder still stands as it was made: nobody has replaced or filled it.
bool noch_platzhalter(const std::filesystem::path& nach, const Platzhalter& p) {
    struct stat st {};
    if (::lstat(nach.c_str(), &st) != 0 || st.st_dev != p.geraet || st.st_ino != p.knoten) return false;
    switch (p.art) {
        case Platzhalter::Art::Verweis: {
            if (!S_ISLNK(st.st_mode)) return false;
            std::string gelesen(p.text.size() + 1, '\0');
            const ssize_t n = ::readlink(nach.c_str(), gelesen.data(), gelesen.size());
            return n == static_cast<ssize_t>(p.text.size()) && gelesen.compare(0, p.text.size(), p.text) == 0;
        }
        case Platzhalter::Art::Datei: return S_ISREG(st.st_mode) && st.st_size == 0;
        case Platzhalter::Art::Ordner: return S_ISDIR(st.st_mode);  // one filled meanwhile refuses the rename
    }
    return false;
}

// Makes the placeholder; fails with EEXIST when the name is taken, as a hard link would.
bool belege(const std::filesystem::path& nach, bool fuer_ordner, Platzhalter& p, std::error_code& fehler) {
    if (fuer_ordner) {
        if (::mkdir(nach.c_str(), 0700) != 0) return fehlschlag(errno, fehler);
        p.art = Platzhalter::Art::Ordner;
    } else {
        p.text = platzhaltertext(::getpid(), eigene_herkunft());
        if (::symlink(p.text.c_str(), nach.c_str()) == 0) {
            p.art = Platzhalter::Art::Verweis;
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            // No symbolic links here (FAT, some network shares).
            const int fd = ::open(nach.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) return fehlschlag(errno, fehler);
            struct stat st {};
            const bool gesehen = ::fstat(fd, &st) == 0;
            ::close(fd);
            if (!gesehen) return fehlschlag(EEXIST, fehler);
            p.art = Platzhalter::Art::Datei;
            p.geraet = st.st_dev;
            p.knoten = st.st_ino;
            return true;
        } else {
            return fehlschlag(errno, fehler);
        }
    }
    struct stat st {};
    if (::lstat(nach.c_str(), &st) != 0) return fehlschlag(EEXIST, fehler);  // gone already: not ours to use
    p.geraet = st.st_dev;
    p.knoten = st.st_ino;
    return true;
}

bool ueber_platzhalter(const std::filesystem::path& von, const std::filesystem::path& nach,
                       std::error_code& fehler) {
    struct stat quelle {};
    if (::lstat(von.c_str(), &quelle) != 0) return fehlschlag(errno, fehler);
    Platzhalter platzhalter;
    if (!belege(nach, S_ISDIR(quelle.st_mode), platzhalter, fehler)) {
        if (fehler == std::errc::file_exists && selber_eintrag(von, nach)) return umbenennen_auf_sich(von, nach, fehler);
        return false;
    }
    // Checked right before the rename: an entry another process put there by removing or replacing
    // the placeholder is not replaced. Only what it does between this check and the rename escapes.
    if (!noch_platzhalter(nach, platzhalter)) return fehlschlag(EEXIST, fehler);
    gemein::haltepunkt("platzhalter_geprueft");
    if (::rename(von.c_str(), nach.c_str()) == 0) return true;
    const int e = errno;
    if (noch_platzhalter(nach, platzhalter)) {
        if (platzhalter.art == Platzhalter::Art::Ordner)
            ::rmdir(nach.c_str());
        else
            ::unlink(nach.c_str());
    }
    return fehlschlag(e, fehler);
}

// A process that may act on entries of any owner in a sticky folder.
bool darf_fremdes_entfernen() {
    __user_cap_header_struct kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct faehigkeiten[2]{};
    return ::syscall(SYS_capget, &kopf, faehigkeiten) == 0 && (faehigkeiten[0].effective & (1u << CAP_FOWNER)) != 0;
}

bool umbenenne_einmal(const std::filesystem::path& von, const std::filesystem::path& nach,
                      std::error_code& fehler) {
    fehler.clear();
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) return true;
    const int e = errno;
    if (e == EEXIST) {
        if (selber_eintrag(von, nach)) return umbenennen_auf_sich(von, nach, fehler);
        return fehlschlag(EEXIST, fehler);
    }
    if (e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) return ueber_platzhalter(von, nach, fehler);
    return fehlschlag(e, fehler);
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
    if (umbenenne_einmal(von, nach, fehler)) return true;
    // The placeholder of a rename that was interrupted holds the name for nobody.
    if (fehler == std::errc::file_exists && entferne_verwaisten_platzhalter(nach))
        return umbenenne_einmal(von, nach, fehler);
    return false;
}

gemein::Erfolg umbenennen_ohne_ersetzen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    std::error_code fehler;
    if (!umbenennen_ohne_ersetzen(von, nach, fehler)) return gemein::fehler(os_fehlertext(fehler));
    return {};
}

bool ist_verwaister_platzhalter(const std::filesystem::path& pfad) {
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    const auto text = verweistext(pfad);
    return text && ist_verwaist(*text);
}

bool ist_entfernbarer_platzhalter(const std::filesystem::path& pfad) {
    struct stat eintrag {}, ordner {};
    if (::lstat(pfad.c_str(), &eintrag) != 0 || !ist_verwaister_platzhalter(pfad)) return false;
    const std::filesystem::path oben = pfad.has_parent_path() ? pfad.parent_path() : ".";
    if (::stat(oben.c_str(), &ordner) != 0 || (ordner.st_mode & S_ISVTX) == 0) return true;
    const uid_t ich = ::geteuid();
    return eintrag.st_uid == ich || ordner.st_uid == ich || darf_fremdes_entfernen();
}

bool entferne_verwaisten_platzhalter(const std::filesystem::path& pfad) {
    struct stat vorher {}, jetzt {};
    if (::lstat(pfad.c_str(), &vorher) != 0 || !ist_verwaister_platzhalter(pfad)) return false;
    // Still that very link: what took its place meanwhile is not removed.
    if (::lstat(pfad.c_str(), &jetzt) != 0 || jetzt.st_dev != vorher.st_dev || jetzt.st_ino != vorher.st_ino ||
        !S_ISLNK(jetzt.st_mode))
        return false;
    return ::unlink(pfad.c_str()) == 0;
}

void vormerken(Ordnersync& sync, const std::filesystem::path& umbenannt) {
    std::lock_guard<std::mutex> g(sync.sperre);
    sync.ordner.insert(umbenannt.parent_path());
}

void synchronisiere_vorgemerkte(Ordnersync& sync) {
    std::set<std::filesystem::path> ordner;
    {
        std::lock_guard<std::mutex> g(sync.sperre);
        ordner.swap(sync.ordner);
    }
    for (const std::filesystem::path& o : ordner) synchronisiere_ordner(o);
}

}  // namespace dateien
