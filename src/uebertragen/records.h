#pragma once
// The records of one name transfer: what the report of a new archive pairs, how the check
// classifies each copy-to-original pair, the checked preview, the result of a run and the journal
// changes a run queues.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace uebertragen {

// One copied file as the report lists it; both paths relative, "/" separated.
struct Zuordnung {
    std::string neu;  // the copy, relative to the new archive
    std::string alt;  // the original, relative to the old archive

    bool operator==(const Zuordnung&) const = default;
};

// Only WirdUmbenannt and MitSchlagwoertern lead to a change.
enum class PaarStatus : std::uint8_t {
    WirdUmbenannt = 0,          // same size, same bytes
    MitSchlagwoertern = 1,      // two PDFs, the copy is the original plus an appended update
    SchonErledigt = 2,          // as WirdUmbenannt, and the original already has the name
    InhaltWeichtAb = 3,         // different content, or a file could not be read (with a hint)
    OriginalNichtGefunden = 4,  // neither under its old path nor unambiguously under its name
    KopieFehlt = 5,             // the copy is not a file of the new archive
};

// "wird umbenannt" / "will be renamed" and so on, by the language flag at the moment of the call.
std::string status_text(PaarStatus status);

// Who a file is, taken before its content is compared: a same-size edit within the same second
// changes the nanoseconds, a replacement the inode.
struct Dateikennung {
    std::uint64_t geraet = 0;
    std::uint64_t inode = 0;
    std::uint64_t groesse = 0;
    std::int64_t geaendert_ns = 0;  // modification time, nanoseconds since 1970-01-01 UTC

    bool operator==(const Dateikennung&) const = default;
};

struct Paar {
    std::filesystem::path original;  // old archive + Zuordnung.alt, or where the name index found it
    std::filesystem::path kopie;     // new archive + Zuordnung.neu
    std::filesystem::path ziel;      // where the original goes; equal to original unless renamed
    std::optional<std::string> hinweis;
    std::uint64_t groesse = 0;    // the original's size at the check; 0 when unknown
    std::int64_t geaendert = 0;   // its modification time at the check, whole seconds since 1970
    PaarStatus status = PaarStatus::KopieFehlt;
    std::optional<Dateikennung> kennung;  // the original's identity at the check, when it had one
    std::string md5;  // of the original's bytes, when the check read all of them; holds while the identity does

    bool operator==(const Paar&) const = default;
};

// The result of a check and the only input of a run.
struct Vorschau {
    std::filesystem::path alt;
    std::filesystem::path neu;
    std::vector<Paar> paare;  // sorted by original, component by component

    bool operator==(const Vorschau&) const = default;
};

// The result of a run. Items never taken after a cancel count in none of the first three.
struct Uebertragung {
    std::filesystem::path protokoll;
    std::uint64_t umbenannt = 0;           // succeeded: renamed, or only given content
    std::uint64_t mit_schlagwoertern = 0;  // of these, with content appended
    std::uint64_t fehler = 0;
    std::uint64_t ausgelassen = 0;         // left out by a cancel

    bool operator==(const Uebertragung&) const = default;
};

// One journal key to move after a run; both keys relative to the old archive, "/" separated.
struct Journalaenderung {
    std::string alt;
    std::string neu;
    std::uint64_t groesse = 0;  // after the run; 0 when unknown
    std::string md5;            // after the run when content was appended, else empty

    bool operator==(const Journalaenderung&) const = default;
};

}  // namespace uebertragen
