/*
 * Carries extended attributes from one open file to another: one function collects names and
 * values through a descriptor, two setters write them to a descriptor at separate moments.
 * Failures come back as attribute names instead of ending the work, so one refused attribute does
 * not stop the others. The system calls' errno decides whether a failure counts, so nothing may
 * overwrite it before it is checked.
 */
#include "dateien/attribute.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>

namespace dateien {

namespace {

bool behalten(std::string_view name) { return name.starts_with("user.") || name == ZUGRIFFSLISTE; }

// A file system without extended attributes has none to keep.
bool keine_attribute(int fehler) { return fehler == ENOTSUP || fehler == ENODATA; }

// A list or value whose size may grow between asking and reading; `lies` is the call that reads
// it into a buffer, or with none gives the size.
template <typename Lies>
bool lies_ganz(std::string& ziel, Lies lies) {
    for (int versuch = 0; versuch < 10; ++versuch) {
        const ssize_t groesse = lies(nullptr, 0);
        if (groesse < 0) return false;
        ziel.resize(static_cast<std::size_t>(groesse));
        const ssize_t n = lies(ziel.data(), ziel.size());
        if (n >= 0) {
            // The value may have shrunk since its size was asked: with 20 bytes expected and 12
            // read, the rest is cut off.
            ziel.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    // ERANGE is not among the codes that mean "nothing there", so the caller reports the name as
    // unread.
    errno = ERANGE;
    return false;
}

// Flag 0 creates the attribute or replaces an existing one.
bool setze(int fd, const Attribut& a) { return ::fsetxattr(fd, a.name.c_str(), a.wert.data(), a.wert.size(), 0) == 0; }

}  // namespace

Attribute lies_attribute(int fd) {
    Attribute ergebnis;
    std::string namen;
    if (!lies_ganz(namen, [fd](char* ziel, std::size_t n) { return ::flistxattr(fd, ziel, n); })) {
        if (!keine_attribute(errno)) ergebnis.nicht_gelesen.push_back("user.*");
        return ergebnis;
    }
    // The list holds NUL-terminated names back to back: for "user.a\0user.b\0", i goes 0, 7, 14
    // and stops.
    for (std::size_t i = 0; i < namen.size();) {
        std::size_t ende = namen.find('\0', i);
        if (ende == std::string::npos) ende = namen.size();
        std::string name = namen.substr(i, ende - i);
        i = ende + 1;
        if (!behalten(name)) continue;
        Attribut a{std::move(name), {}};
        if (lies_ganz(a.wert, [&](char* ziel, std::size_t n) { return ::fgetxattr(fd, a.name.c_str(), ziel, n); }))
            ergebnis.werte.push_back(std::move(a));
        else if (errno != ENODATA)  // removed meanwhile: nothing to keep
            ergebnis.nicht_gelesen.push_back(std::move(a.name));
    }
    return ergebnis;
}

std::vector<std::string> setze_benutzerattribute(int fd, const std::vector<Attribut>& attribute) {
    std::vector<std::string> nicht_gesetzt;
    for (const Attribut& a : attribute)
        if (a.name != ZUGRIFFSLISTE && !setze(fd, a)) nicht_gesetzt.push_back(a.name);
    return nicht_gesetzt;
}

std::vector<std::string> setze_zugriffsliste(int fd, const std::vector<Attribut>& attribute) {
    for (const Attribut& a : attribute)
        if (a.name == ZUGRIFFSLISTE) {
            if (setze(fd, a)) return {};
            return {a.name};
        }
    // Reached only when the attributes hold no access control list; a file without one needs no
    // removal.
    if (::fgetxattr(fd, ZUGRIFFSLISTE, nullptr, 0) < 0 && keine_attribute(errno)) return {};
    if (::fremovexattr(fd, ZUGRIFFSLISTE) == 0 || keine_attribute(errno)) return {};
    return {ZUGRIFFSLISTE};
}

}  // namespace dateien
