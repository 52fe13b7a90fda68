#pragma once
// The transfer log: one CSV file per run in the folder "uebertragungen" of the data folder, one row
// per changed original, from which the undo gives the run back. A row is on disk before its file
// is changed, so a crash never leaves a change the undo cannot find.
#include <sys/types.h>

#include <ctime>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gemein/resultat.h"
#include "uebertragen/csv.h"

namespace uebertragen {

// The header of the logs written now: the five columns of every log, then size and MD5 of the file
// after the run. Every row holds size and MD5 before and after (the same twice for a rename alone),
// which the undo compares before it renames or cuts anything back.
inline constexpr std::string_view PROTOKOLL_KOPF =
    "Vorher;Nachher;Alte Gr\u00f6\u00dfe;Alte Pr\u00fcfsumme;Inhalt erg\u00e4nzt;Gr\u00f6\u00dfe nachher;"
    "Pr\u00fcfsumme nachher";
// The header of earlier logs whose rows held sizes and MD5s only where content was appended; their
// renames alone are given back without a comparison.
inline constexpr std::string_view PROTOKOLL_KOPF_NUR_ERGAENZT =
    "Vorher;Nachher;Alte Gr\u00f6\u00dfe;Alte Pr\u00fcfsumme;Inhalt erg\u00e4nzt;Neue Gr\u00f6\u00dfe;Neue Pr\u00fcfsumme";
// The header of logs with the five columns alone, still read.
inline constexpr std::string_view PROTOKOLL_KOPF_KURZ =
    "Vorher;Nachher;Alte Gr\u00f6\u00dfe;Alte Pr\u00fcfsumme;Inhalt erg\u00e4nzt";

// "<data folder>/uebertragungen".
std::filesystem::path protokollordner();

// One changed original with size and MD5 of its bytes before and after the run (for a rename alone
// the same twice). Earlier logs hold them only where content was appended: the after values are
// none in a log of five columns, and for a rename alone in a log of PROTOKOLL_KOPF_NUR_ERGAENZT.
struct Protokolleintrag {
    std::filesystem::path vorher;
    std::filesystem::path nachher;
    bool ergaenzt = false;
    std::uint64_t alte_groesse = 0;
    std::string alte_md5;
    std::optional<std::uint64_t> neue_groesse;
    std::string neue_md5;

    bool operator==(const Protokolleintrag&) const = default;
};

// The row with its line feed: both paths quoted, the rest bare.
std::string protokollzeile(const Protokolleintrag& eintrag);

// The log of one run, open for appending. Rows are written one at a time under the lock.
struct Protokoll {
    std::filesystem::path pfad;
    int fd = -1;
    std::mutex sperre;
    off_t laenge = 0;                    // bytes that are rows or the header, on disk
    // The error text of a write, cut or sync of the log that failed: from then on neither its
    // length nor the rows before are known to be on disk, so no further row is written.
    std::optional<std::string> defekt;

    Protokoll() = default;
    Protokoll(const Protokoll&) = delete;
    Protokoll& operator=(const Protokoll&) = delete;
    ~Protokoll();
};

// The log's name for a start time: "%Y-%m-%d_%H-%M-%S.csv", or with "_002" … "_999" before ".csv"
// when a run of the same second has that name already; such a name sorts after the earlier one.
std::string protokollname(const std::tm& zeit, int nummer);

// Creates the log folder and a new log file named by the local time `zeit` (never replacing one),
// writes byte-order mark and header and syncs both to disk. Errors: "Protokollordner: {0}",
// "Protokoll anlegen: {0}", "Protokoll: {0}".
gemein::Erfolg lege_protokoll_an(Protokoll& protokoll, const std::filesystem::path& ordner, const std::tm& zeit);

// Appends the row and syncs it to disk; the caller holds the lock. On failure the partial row is
// cut off again, so the log stays readable, and the log is marked defective: every later row fails
// too. Error: "Protokoll: {0}".
gemein::Erfolg schreibe_zeile(Protokoll& protokoll, std::string_view zeile);

// Cuts the last row off again (its change did not happen); the caller holds the lock. When the cut
// or its sync fails, the log is marked defective.
void nimm_zeile_zurueck(Protokoll& protokoll, off_t bis);

// True once the log is marked defective; takes the lock.
bool ist_defekt(Protokoll& protokoll);

// The next entry of the folder listing whose extension is "csv" (any ASCII case); entries that
// cannot be read are passed over. None at the end.
std::optional<std::filesystem::path> naechste_protokolldatei(std::filesystem::directory_iterator& eintraege);

// Every log of the folder, newest first (by file name); empty when the folder cannot be read.
std::vector<std::filesystem::path> protokolldateien(const std::filesystem::path& ordner);

// A line of a log that holds no row to give back.
struct UebergangeneZeile {
    std::size_t nummer = 0;    // its line in the file, the header being line 1
    std::string text;          // as far as it is text
    bool beschaedigt = false;  // a row that fails its checks; else a line of fewer than five fields or a cut-off last row

    bool operator==(const UebergangeneZeile&) const = default;
};

// The rows of a log, checked before anything is changed.
struct Protokollinhalt {
    std::vector<Protokolleintrag> zeilen;  // in file order
    std::vector<UebergangeneZeile> uebergangen;
};

// Reads and checks a log; the header decides its format. Errors, each touching nothing:
// "Protokoll: {0}" (cannot be read, not UTF-8), "Protokoll: unbekanntes Format" (another header).
// A last line without its line feed counts as a row when it is text and passes the checks below
// (in a log of five columns also holding "ja" or "nein"); otherwise (a run stopped while it wrote
// the row, perhaps inside a character) it is passed over, not as damaged. A row whose paths are not absolute and plain, whose old and new name lie in
// different folders, or whose other columns do not hold what the run writes there (sizes as
// decimal numbers, MD5s as 32 lower-case hex digits, "ja" only for PDFs, "ja" or "nein" in a log
// of seven columns, the same size and MD5 twice for a rename alone in the current log) is passed
// over as damaged; the sound rows stay.
gemein::Resultat<Protokollinhalt> lies_protokoll(const std::filesystem::path& pfad);

// From the lines, after skipping `ueberspringen` of them on the first call (then set to 0), the
// fields of the next line with more than four fields; `pos` ends behind it. Shorter lines are
// passed over (and added to `uebergangen` when given and not empty). None at the end.
std::optional<std::vector<std::string>> naechste_protokollzeile(const std::vector<Textzeile>& zeilen, std::size_t& pos,
                                                                std::size_t& ueberspringen,
                                                                std::vector<UebergangeneZeile>* uebergangen = nullptr);

}  // namespace uebertragen
