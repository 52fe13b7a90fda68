#pragma once
// An open file descriptor that closes itself, and the small POSIX steps of writing files safely.
#include <filesystem>
#include <string_view>

namespace dateien {

struct Deskriptor {
    int fd = -1;
    explicit Deskriptor(int f = -1) : fd(f) {}
    ~Deskriptor();
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    bool offen() const { return fd >= 0; }
    // Closes now; the result of close(2) (0 or -1 with errno).
    int schliesse();
};

// Writes every byte, retrying on EINTR; false with errno set on failure.
bool schreibe_alles(int fd, std::string_view bytes);

// fsync(2); a file system that cannot sync (EINVAL, ENOTSUP) is no failure. False with errno set.
bool synchronisiere(int fd);

// Makes the entries of a folder durable (after a rename or creation inside it); errors are ignored:
// the entries are there, only their survival of a power loss is not proven.
void synchronisiere_ordner(const std::filesystem::path& ordner);

}  // namespace dateien
