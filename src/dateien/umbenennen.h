#pragma once
// Renaming that never replaces an existing entry: a name chosen as free may be taken by another
// process before the rename happens, and that file must survive.
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "gemein/resultat.h"

namespace dateien {

// True when nach names the very entry von: the same path, or on a case-insensitive file system a
// name differing in case. A second hard link of the file is a different entry.
bool selber_eintrag(const std::filesystem::path& von, const std::filesystem::path& nach);

// Renames von to nach unless an entry of that name exists. On failure the code is set;
// std::errc::file_exists means the target is taken, so the caller may try the next free name.
// Renaming a file to its own name, or to a name that a case-insensitive file system maps to the
// same file, succeeds. The rename is one step: interrupted at any point, the entry has exactly one
// of its two names. Where the file system refuses the no-replace flag, a placeholder claims the
// name first (see umbenennen.cpp); a crash right before the rename leaves it under the new name,
// a symbolic link that leads nowhere. Such a placeholder whose process is gone for sure
// (ist_verwaister_platzhalter) is removed when a rename meets it at its target.
bool umbenennen_ohne_ersetzen(const std::filesystem::path& von, const std::filesystem::path& nach,
                              std::error_code& fehler);

// The same with the user's error text ("File exists (os error 17)" when the target is taken).
gemein::Erfolg umbenennen_ohne_ersetzen(const std::filesystem::path& von, const std::filesystem::path& nach);

// True when the entry is the placeholder of a rename whose process is gone for sure: nobody will
// ever rename over it, and it holds nothing. It was made in an earlier boot of this machine, or in
// this boot and PID namespace by a process that no longer runs (dateien::ist_verwaist). One whose
// process id runs (also when the id went to another program since), one of another machine or
// namespace and one whose origin cannot be told are not.
bool ist_verwaister_platzhalter(const std::filesystem::path& pfad);

// True when the entry is such a placeholder and this process may remove it: in a sticky folder (a
// shared one, as /tmp) only the owner of the entry or of the folder may. One it may not remove
// holds its name like any other entry.
bool ist_entfernbarer_platzhalter(const std::filesystem::path& pfad);

// Removes such a placeholder; true when there was one.
bool entferne_verwaisten_platzhalter(const std::filesystem::path& pfad);

// The folders a job renamed in. A rename survives a power loss only once its folder is synced, so
// a job notes each and syncs each once before it reports the renames.
struct Ordnersync {
    std::mutex sperre;
    std::set<std::filesystem::path> ordner;
};

// Notes the folder of the renamed entry (its new path).
void vormerken(Ordnersync& sync, const std::filesystem::path& umbenannt);

// Syncs every noted folder once and forgets them.
void synchronisiere_vorgemerkte(Ordnersync& sync);

}  // namespace dateien
