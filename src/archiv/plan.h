#pragma once
// The plan of a new archive: for every file the folder it goes to, its new name, a note for the
// reviewer and what the analysis said about it; the options that shape it, the kinds of planned
// files with their special folders, and the working record of the planning stages.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/records.h"
#include "archiv/journal.h"

namespace archiv {

// The user's options for a reorganisation; copied whole into the jobs.
struct ArchivOptionen {
    std::vector<std::string> ausgeschlossen;  // subfolders left out, relative to the archive, "/" separated
    bool unveraendert_mitkopieren = true;     // files of excluded subfolders are copied unchanged
    bool namen_behalten = false;              // names already beginning with a scheme date stay
    bool originale_umbenennen = true;         // after creating, carry the new names back to the originals

    bool operator==(const ArchivOptionen&) const = default;
};

// The kind of a planned file; the byte values are fixed.
enum class PlanArt : std::uint8_t {
    Normal = 0,        // placed by Claude in a folder of the structure
    Unklar = 1,        // content not recognisable, or placement uncertain
    NichtLesbar = 2,   // the journal holds no result for it
    Sammelscan = 3,    // one scan holding many documents
    Doppelt = 4,       // same content as a document planned already
    Unveraendert = 5,  // inside an excluded subfolder, copied as it is
};

inline constexpr std::string_view ORDNER_UNKLAR = "_Unklar";
inline constexpr std::string_view ORDNER_NICHT_LESBAR = "_Nicht lesbar";
inline constexpr std::string_view ORDNER_SAMMELSCANS = "_Sammelscans zur Durchsicht";
inline constexpr std::string_view ORDNER_DOPPELT = "_Doppelte Dateien";

// The word of the plan CSV's "Art" column: "", "unklar", "nicht lesbar", "Sammelscan", "doppelt",
// "unverändert". Never translated.
std::string_view csv_wort(PlanArt art);
// The special folder of the kind; empty for Normal and Unveraendert, which have none.
std::string_view sonderordner(PlanArt art);
// From its byte value; none for a byte that names no kind.
std::optional<PlanArt> planart_aus(std::uint8_t wert);
inline std::uint8_t als_byte(PlanArt art) { return static_cast<std::uint8_t>(art); }

// A folder of the new structure that directly holds at least one planned document.
struct PlanOrdner {
    std::string pfad;          // one to three names joined by "/", never beginning with "_"
    std::string beschreibung;  // what belongs in it

    bool operator==(const PlanOrdner&) const = default;
};

// One planned file.
struct PlanEintrag {
    std::optional<analyse::Ergebnis> ergebnis;  // the result as planned (working Info); none without a usable one
    std::filesystem::path quelle;               // absolute path of the original
    std::string alter_pfad;                     // relative to Plan::quelle, "/" separated (the inventory's rel)
    std::string md5;                            // of the original, empty when unknown
    std::string neuer_ordner;                   // in the new archive, "/" separated
    std::string neuer_name;                     // with extension; made unique only when the archive is created
    std::vector<std::string> schlagwoerter;
    std::string zusammenfassung;
    std::string hinweis;                        // note for the reviewer, empty when none
    PlanArt art = PlanArt::Normal;

    bool operator==(const PlanEintrag&) const = default;
};

// A finished plan; made only by the planning and never changed afterwards.
struct Plan {
    std::filesystem::path quelle;        // the archive folder planned
    std::filesystem::path ziel;          // proposed folder of the new archive
    std::vector<PlanOrdner> ordner;      // in the order of the structure
    std::vector<PlanEintrag> eintraege;  // by neuer_ordner, then neuer_name (bytes); ties keep building order
    std::uint64_t nicht_zugeordnet = 0;  // documents a cancel kept from being assigned; they lie in "_Unklar"

    bool operator==(const Plan&) const = default;
};

// The working record of one document to be sorted, passed between the planning stages.
struct Dokument {
    std::optional<std::uint64_t> seiten;  // page count of the stored result
    Eintrag eintrag;                      // the journal entry, unchanged
    analyse::Info info;                   // working copy of the stored Info, changed by the stages
    std::uint64_t id = 0;                 // position in the list; requests name documents by it

    bool operator==(const Dokument&) const = default;
};

}  // namespace archiv
