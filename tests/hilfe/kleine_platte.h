#pragma once
// A small tmpfs mounted on a folder for the lifetime of the object, so a test can fill a disk.
// Mounting needs the right to; where it is missing, eingehaengt stays false and the test skips.
#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace testhilfe {

struct KleinePlatte {
    std::filesystem::path pfad;
    bool eingehaengt = false;

    KleinePlatte(std::filesystem::path ordner, const std::string& groesse) : pfad(std::move(ordner)) {
        std::filesystem::create_directories(pfad);
        eingehaengt = ::mount("tmpfs", pfad.c_str(), "tmpfs", 0, ("size=" + groesse).c_str()) == 0;
    }
    ~KleinePlatte() {
        if (eingehaengt) ::umount2(pfad.c_str(), MNT_DETACH);
    }
    KleinePlatte(const KleinePlatte&) = delete;
    KleinePlatte& operator=(const KleinePlatte&) = delete;
};

}  // namespace testhilfe
