#pragma once
// An open file descriptor that closes itself, and the steps every write of a file takes: a new file
// opened exclusively, every byte written, read back, synced, its modification time set and proven,
// and its folder synced. The writers of new files, verified copies, PDF side files and data files
// all go through these.
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dateien {

struct Deskriptor {
    int fd = -1;
    explicit Deskriptor(int f = -1) : fd(f) {}
    ~Deskriptor();
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    Deskriptor(Deskriptor&& anderer) noexcept;
    Deskriptor& operator=(Deskriptor&& anderer) noexcept;
    bool offen() const { return fd >= 0; }
    // Closes now; the result of close(2) (0 or -1 with errno).
    int schliesse();
};

// Creates the file for reading and writing, never opening or truncating one that is there (EEXIST),
// nor following a link of that name. Check offen(); errno tells why not.
Deskriptor oeffne_neu(const std::filesystem::path& pfad, mode_t rechte);

// Writes every byte, retrying on EINTR; false with errno set on failure (EIO when the system takes
// nothing and reports no error).
bool schreibe_alles(int fd, std::string_view bytes);

// True when the file, read from its start, holds exactly the bytes: no byte more, none less.
bool gleicht(int fd, std::string_view erwartet);

// fsync(2); a file system that cannot sync (EINVAL, ENOTSUP) is no failure. False with errno set.
bool synchronisiere(int fd);

// Tests let chosen syncs fail through this: given the descriptor, it returns the errno the sync is
// to fail with, or 0 to let it run. None otherwise.
using Syncstoerung = int (*)(int fd);
extern std::atomic<Syncstoerung> SYNCSTOERUNG;

// Gives the file the modification time, and its present access time along with it: some FUSE
// mounts take a call that leaves the access time out, and then set the modification time to now.
// Reads the result back: false when the time did not stick (the file itself is fine then).
bool setze_aenderungszeit(int fd, const struct timespec& aenderung);

// What a write of a file came to besides its bytes.
struct Geschrieben {
    bool zeit_verloren = false;  // the modification time did not stick (setze_aenderungszeit)
    // Extended attributes of the replaced file that the new one did not take (attribute.h).
    std::vector<std::string> attribute_verloren;
};

// Makes the entries of a folder durable (after a rename or creation inside it); errors are ignored:
// the entries are there, only their survival of a power loss is not proven.
void synchronisiere_ordner(const std::filesystem::path& ordner);

// Tests watch every folder sync through this; none otherwise.
using Ordnerbeobachter = void (*)(const std::filesystem::path& ordner);
extern std::atomic<Ordnerbeobachter> ORDNERBEOBACHTER;

}  // namespace dateien
