#pragma once
// A folder mounted through bindfs, a FUSE file system as users meet them on USB disks and network
// shares: its renames take no flags, and a call that sets the modification time but leaves the
// access time out sets it to now. Where FUSE cannot be used (a container without /dev/fuse), `fehlt`
// says why and tests skip the mount.
#include <filesystem>
#include <string>

namespace testhilfe {

struct Bindfs {
    std::filesystem::path unten;   // the folder below, as the system sees it without the mount
    std::filesystem::path ordner;  // where it is mounted
    std::string fehlt;             // why there is no mount; empty when there is one

    // Creates both folders and mounts `unten` at `ordner`.
    Bindfs(const std::filesystem::path& unten, const std::filesystem::path& ordner);
    ~Bindfs();
    Bindfs(const Bindfs&) = delete;
    Bindfs& operator=(const Bindfs&) = delete;
};

}  // namespace testhilfe
