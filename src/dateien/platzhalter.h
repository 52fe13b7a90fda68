#pragma once
// The text of a rename's placeholder (see umbenennen.cpp) and whether the process that made it is
// gone for sure. Placeholders are made exactly on FUSE mounts and network shares, where a second
// machine, or a sandbox with a PID namespace of its own, may rename in the same folder: a process
// id tells a process only on the machine, in the boot and in the namespace it was taken in, so the
// text records all three.
#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>

namespace dateien {

// Where a process runs. An empty field is one that could not be read.
struct Herkunft {
    std::string maschine;    // MD5 of the machine id and the host name
    std::string start;       // the boot id of the running kernel
    std::string namensraum;  // device and inode of the process's PID namespace, "<dev>:<ino>"
};

// This process's origin, read anew each time (the namespace is that of the calling process).
Herkunft eigene_herkunft();

// Tests give the process another origin through this (another boot, machine or namespace); none
// otherwise.
using Herkunftsgeber = Herkunft (*)();
extern std::atomic<Herkunftsgeber> HERKUNFTSGEBER;

// What a new placeholder of the process holds: a text no other link holds, which leads nowhere
// (nothing can exist below /dev/null) and names the process and its origin, in less than 200 bytes,
// so that file systems with short link texts take it too.
std::string platzhaltertext(pid_t pid, const Herkunft& herkunft);

// True when the link text is a placeholder whose process is gone for sure: one from an earlier
// boot of this machine, or from this boot and PID namespace whose process no longer runs. One of
// another machine or namespace, one whose origin cannot be told (also the older text without
// origin) and any other text are not.
bool ist_verwaist(std::string_view text);

}  // namespace dateien
