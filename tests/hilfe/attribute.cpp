/*
 * Sets and reads extended attributes through the xattr calls and builds an access control list
 * byte by byte. Both questions about missing support go through one probe, which tries the
 * attribute on a short-lived file in the folder and turns a refusal into a readable reason. The
 * list probe writes a list made by the same builder that tests can call.
 */
#include "hilfe/attribute.h"

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "hilfe/temp.h"

namespace testhilfe {

namespace {

constexpr const char* ZUGRIFFSLISTE = "system.posix_acl_access";

std::string versuche(const std::filesystem::path& ordner, const std::string& name, const std::string& wert) {
    const std::filesystem::path probe = ordner / ".attributprobe";
    schreibe_datei(probe, "");
    const int ok = ::setxattr(probe.c_str(), name.c_str(), wert.data(), wert.size(), 0);
    // Kept before the removal below, which may change errno.
    const int fehler = errno;
    std::filesystem::remove(probe);
    if (ok == 0) return "";
    return "the file system of " + ordner.string() + " takes no " + name + ": " + std::strerror(fehler);
}

// One entry of the list as the kernel stores it: tag, permissions, id, little-endian.
void haenge_an(std::string& liste, std::uint16_t art, std::uint16_t rechte, std::uint32_t id) {
    // Shifting fixes the byte order whatever the machine's own: id 4242 (0x1092) becomes 92 10 00
    // 00.
    const unsigned char bytes[8] = {static_cast<unsigned char>(art),        static_cast<unsigned char>(art >> 8),
                                    static_cast<unsigned char>(rechte),     static_cast<unsigned char>(rechte >> 8),
                                    static_cast<unsigned char>(id),         static_cast<unsigned char>(id >> 8),
                                    static_cast<unsigned char>(id >> 16),   static_cast<unsigned char>(id >> 24)};
    liste.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

std::string benutzerattribute_fehlen(const std::filesystem::path& ordner) {
    return versuche(ordner, "user.aktenlotse.probe", "1");
}

std::string zugriffslisten_fehlen(const std::filesystem::path& ordner) {
    return versuche(ordner, ZUGRIFFSLISTE, zugriffsliste_mit_leser(4242));
}

void setze_attribut(const std::filesystem::path& pfad, const std::string& name, const std::string& wert) {
    if (::setxattr(pfad.c_str(), name.c_str(), wert.data(), wert.size(), 0) != 0)
        ADD_FAILURE() << "setting " << name << " on " << pfad << ": " << std::strerror(errno);
}

std::map<std::string, std::string> attribute(const std::filesystem::path& pfad) {
    std::map<std::string, std::string> ergebnis;
    char namen[4096];
    const ssize_t n = ::listxattr(pfad.c_str(), namen, sizeof namen);
    // The names stand one after another, each ended by a zero byte: after "user.a" at 0 the next
    // starts at 7. If listing fails, n is -1 and the map stays empty.
    for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(namen + i)) + 1) {
        const std::string name = namen + i;
        if (!name.starts_with("user.") && name != ZUGRIFFSLISTE) continue;
        char wert[4096];
        const ssize_t laenge = ::getxattr(pfad.c_str(), name.c_str(), wert, sizeof wert);
        // A value longer than the buffer makes getxattr fail as well and is entered as unreadable.
        ergebnis[name] = laenge < 0 ? "(unlesbar)" : std::string(wert, static_cast<std::size_t>(laenge));
    }
    return ergebnis;
}

std::string zugriffsliste_mit_leser(uid_t leser) {
    constexpr std::uint32_t OHNE_ID = 0xFFFFFFFF;
    // The length is given because the text holds zero bytes. Five entries of 8 bytes follow, 44
    // bytes in all.
    std::string liste("\x02\x00\x00\x00", 4);  // version 2 of the format
    haenge_an(liste, 0x01, 6, OHNE_ID);  // the owner
    haenge_an(liste, 0x02, 4, leser);    // a named user
    haenge_an(liste, 0x04, 4, OHNE_ID);  // the group
    // A list with a named user must have a mask, and the kernel expects the entries in this order
    // of tags.
    haenge_an(liste, 0x10, 4, OHNE_ID);  // the mask
    haenge_an(liste, 0x20, 0, OHNE_ID);  // everyone else
    return liste;
}

}  // namespace testhilfe
