#pragma once
// Recursive listing of the files below chosen folders. Names beginning with "." or "~$", and
// desktop.ini and thumbs.db in any ASCII case, are skipped, files and folders alike, and so are the
// side files this system writes beside documents (see ist_eigene_nebendatei). Links count as what
// they lead to; a folder already entered (same device and inode) is not entered again, so links
// back to a parent end. Listings never fail: what cannot be read is left out, and a folder whose
// reading fails part way counts as one that cannot be read at all. An archive's listing takes no
// link (it follows none into a folder and takes none to a file, whose target, when it lies in the
// archive, is listed where it lies) and names what it left out, the side files among it.
// Recursive listings walk the folders of a start folder on several threads where there are
// processors for them; the result is always that of one pass.
#include <dirent.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace dateien {

// True for a name the listings skip (see above); names that must stay visible are made so by the caller.
bool wird_uebergangen(std::string_view name);

// True for the name of a side file this system makes and removes again, exactly in the forms it
// makes them: "<name>.teil" (new files written whole, copies into a new archive), "<stem>.pdf.schlagwort",
// "<stem>.pdf.uebertrag" and "<stem>.pdf.zurueck" (PDFs replaced through a checked side file), and
// the temporary files of the data folder ("einstellungen.json.tmp", "gedaechtnis.json.tmp",
// "<16 hex digits>.json.tmp"). None of these ends in a document's extension.
bool ist_eigene_nebendatei(std::string_view name);

// What an archive's listing left out, and why.
enum class Auslassung : std::uint8_t {
    OrdnerNichtLesbar,  // a folder that could not be entered or read to its end (fehler: errno)
    Ordnerverweis,      // a link to a folder, not followed
    VerweisNachAussen,  // a link to a file outside the archive
    Dateiverweis,       // a link to a file inside the archive, which is listed where it lies
    DateiNichtLesbar,   // a file whose place or metadata could not be read (fehler: errno)
    Nebendatei,         // a file in the form of this system's side files (a user's file may have it too)
};

struct Ausgelassen {
    std::filesystem::path pfad;
    Auslassung grund = Auslassung::OrdnerNichtLesbar;
    int fehler = 0;

    bool operator==(const Ausgelassen&) const = default;
};

struct Archivliste {
    std::vector<std::filesystem::path> dateien;  // sorted as sammle_dateien sorts
    std::vector<Ausgelassen> ausgelassen;        // in listing order; nothing that had merely vanished
};

// Appends the regular files of the folder, and with the flag those of its sub-folders, in the
// order the folder listing yields them. Each path is the folder's path joined with the name.
void durchsuche_ordner(const std::filesystem::path& ordner, bool rekursiv, std::vector<std::filesystem::path>& aus);

// The files below all start paths, sorted component by component (by code point, case-sensitive)
// and without duplicates.
std::vector<std::filesystem::path> sammle_dateien(const std::vector<std::filesystem::path>& start, bool rekursiv);

// The files below an archive folder, sub-folders included, by the archive's rule above.
Archivliste sammle_archiv(const std::filesystem::path& ordner);

// Reads the next entry of an open folder, as readdir(3) does: nullptr with errno 0 at the end,
// with errno set when the read failed. Tests put one here that fails at a chosen entry.
using Eintragsleser = dirent* (*)(DIR* ordner);
extern std::atomic<Eintragsleser> EINTRAGSLESER;

}  // namespace dateien
