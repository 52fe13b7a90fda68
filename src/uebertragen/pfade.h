#pragma once
// Path helpers for work on two archives: containment, file stems, free names, paths relative to
// a folder and back, and the message after a failed replacement by a side file.
// Only "/" separates: a backslash is an ordinary character of a Linux file name.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "gemein/resultat.h"

namespace uebertragen {

// True when the path equals the folder or lies inside it, compared component by component after
// both are normalised ("//" as "/", trailing "/" and inner "." dropped; ".." is not resolved).
// Case matters.
bool liegt_in(const std::filesystem::path& pfad, const std::filesystem::path& ordner);

// The file name up to its last "."; the whole name when it has no dot or only a leading one;
// "" when the path has no file name (a root, or ending in "..").
std::string dateistamm(const std::filesystem::path& pfad);

// The stem's name of the number: "stem.ext" for 1, else "stem (n).ext" (no dot when the
// extension is empty), as the free-name search tries them.
std::string nummerierter_name(const std::string& stamm, const std::string& endung, int nummer);

// Reports whether the caller has already handed out a candidate in the same pass.
using Belegt = std::function<bool(const std::filesystem::path&)>;

// The first of "stem.ext", "stem (2).ext" … "stem (9999).ext" in the folder (no dot when the
// extension is empty) of which no entry exists (a dangling link counts as existing, the
// placeholder of a rename whose process is gone does not, where this process may remove it) and
// which `belegt` does not report; `belegt` may be empty. The own path (a file about to be renamed) does not block its own name,
// nor a name differing from it only in letter case while no other entry of that name exists.
// None when all 9999 are taken.
std::optional<std::filesystem::path> suche_freien_pfad(const std::filesystem::path& ordner, const std::string& stamm,
                                                       const std::string& endung, const Belegt& belegt,
                                                       const std::optional<std::filesystem::path>& eigener = {});

// As suche_freien_pfad, but when all 9999 are taken the plain "stem.ext" comes back although it
// exists: callers must not replace what is there (rename with dateien::umbenennen_ohne_ersetzen,
// or check existence) and so refuse it.
std::filesystem::path freier_pfad(const std::filesystem::path& ordner, const std::string& stamm,
                                  const std::string& endung, const Belegt& belegt,
                                  const std::optional<std::filesystem::path>& eigener = {});

// The free-name searches of one pass that hands out names and reports each one it handed out
// through `belegt` from then on: a search for a stem in a folder goes on from where the last one for
// it found every earlier name taken, as a pass never gives a name back. Many files asking for one
// name then cost one or two metadata queries each, not as many as files asked before.
struct Namensvergabe {
    std::map<std::string, int> weiter;  // by the plain name's path: the first number not known to be taken
};

// As freier_pfad, within the pass: the same result as freier_pfad gives at that moment, as long as
// the folder does not change meanwhile.
std::filesystem::path freier_pfad(Namensvergabe& vergabe, const std::filesystem::path& ordner, const std::string& stamm,
                                  const std::string& endung, const Belegt& belegt,
                                  const std::optional<std::filesystem::path>& eigener = {});

// Renames von into the folder under the first free name as suche_freien_pfad finds it; when
// another process takes that name before the rename, or the rename cannot remove the placeholder
// there after all (a share whose server refuses it), the next free one is tried. Never replaces
// an existing file. Gives the new path, or the OS error text ("File exists (os error 17)" when
// every name is taken).
gemein::Resultat<std::filesystem::path> umbenennen_auf_freien_pfad(
    const std::filesystem::path& von, const std::filesystem::path& ordner, const std::string& stamm,
    const std::string& endung, const Belegt& belegt, const std::optional<std::filesystem::path>& eigener = {});

// The path relative to the base folder, "/" separated; "" for the base itself; the whole path's
// text when it does not lie below the base.
std::string relativer_pfad(const std::filesystem::path& basis, const std::filesystem::path& pfad);

// The base folder with the "/"-separated pieces appended; empty pieces and "." are skipped, and
// ".." is never appended, so the result stays inside the base.
std::filesystem::path verbinde_relativ(const std::filesystem::path& basis, const std::string& relativ);

// After renaming a verified side file over its target failed: removes the side file (ignoring
// errors) and returns "ersetzen: {0}" / "replacing: {0}" with the rename's error text.
std::string ersetzen_fehlgeschlagen(const std::filesystem::path& nebendatei, const std::error_code& fehler);

}  // namespace uebertragen
