/*
 * Mounts one folder over another with the bindfs command for the lifetime of an object.
 */
#include "hilfe/bindfs.h"

#include <sys/vfs.h>

#include "hilfe/befehl.h"

namespace testhilfe {

Bindfs::Bindfs(const std::filesystem::path& u, const std::filesystem::path& o) : unten(u), ordner(o) {
    std::filesystem::create_directories(unten);
    std::filesystem::create_directories(ordner);
    const auto e = fuehre_aus("bindfs " + shell_wort(unten) + " " + shell_wort(ordner));
    constexpr long FUSE = 0x65735546;
    struct statfs art {};
    // The file system type is checked too, so a plain folder does not pass for the mount.
    if (e.status != 0 || ::statfs(ordner.c_str(), &art) != 0 || art.f_type != FUSE)
        fehlt = "no bindfs mount: " + e.ausgabe + " (scripts/setup.sh installs bindfs)";
}

Bindfs::~Bindfs() {
    const std::string o = shell_wort(ordner);
    // Without a mount there is nothing to undo; each further command runs only if the one before
    // failed.
    if (fehlt.empty()) fuehre_aus("fusermount -u " + o + " || fusermount3 -u " + o + " || umount " + o);
}

}  // namespace testhilfe
