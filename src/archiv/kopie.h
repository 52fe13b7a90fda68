#pragma once
// One verified copy into the new archive: written to a side file, synced, checked against the
// original's MD5, stamped with its modification time and only then renamed to its final name, which
// must still be free. A crash at any moment leaves at most the side file, never half a copy under
// the final name.
#include <filesystem>
#include <string>

#include "dateien/deskriptor.h"
#include "gemein/resultat.h"

namespace archiv {

// Copies quelle to ziel (which must not exist; its folder must). md5 is the original's as planned;
// when it is empty (the original could not be read then) the copy is checked against the MD5 of
// the bytes read from the original while copying. Only a regular file under quelle itself is
// copied: "Kopieren: Original ist ein Verweis – nicht verfolgt" for a link, "Kopieren: Original ist
// keine gewöhnliche Datei" for anything else. Further errors, in the user's language: "Kopieren:
// {}" (reading the original or writing the side file), "Kopie weicht vom Original ab – verworfen"
// (the copy read back has another MD5), "Ziel existiert bereits" or "Abschließen: {}" (the rename).
// However the copy ends short of its target, also by a thrown fault, its side file is removed.
// A modification time that did not stick comes back as zeit_verloren.
gemein::Resultat<dateien::Geschrieben> kopiere_verifiziert(const std::filesystem::path& quelle,
                                                           const std::filesystem::path& ziel, const std::string& md5);

}  // namespace archiv
