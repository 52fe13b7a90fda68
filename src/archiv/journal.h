#pragma once
// The analysis journal of one archive folder: every analysed file with its size, time, MD5 and
// outcome, kept in the data folder so that a later run skips what is known and pays nothing twice.
// File form: compact JSON {"quelle":…,"eintraege":{rel:{"rel","groesse","geaendert","md5",
// "ergebnis","fehler"},…}} with the keys in byte order.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/records.h"
#include "gemein/resultat.h"
#include "jsonwert/struktur.h"
#include "jsonwert/wert.h"

namespace archiv {

// One analysed file.
struct Eintrag {
    std::string rel;            // path relative to the archive folder, "/" between the parts
    std::uint64_t groesse = 0;  // bytes, when it was analysed
    std::int64_t geaendert = 0; // modification time then, whole seconds since 1970 (negative before)
    std::string md5;            // empty when hashing failed
    std::optional<analyse::Ergebnis> ergebnis;  // none when the analysis failed
    std::optional<std::string> fehler;          // the user's error text of a failed analysis

    bool operator==(const Eintrag&) const = default;
};

// How the journal file stood when a journal read or wrote it last.
struct Dateistand {
    bool vorhanden = false;
    std::uint64_t geraet = 0;
    std::uint64_t knoten = 0;
    std::uint64_t groesse = 0;
    std::int64_t zeit_ns = 0;

    bool operator==(const Dateistand&) const = default;
};

struct Journal {
    std::string quelle;                          // the archive folder as text
    std::map<std::string, Eintrag> eintraege;    // keyed by rel, in byte order of the key

    // Bookkeeping of saves, not part of the file. A save that finds the file written by someone else
    // since `stand` (a transfer run, a second job) merges into the file as it then stands: the keys
    // in `ungesichert` (put or removed here since the last save) win, all other entries of the file
    // stay. A journal with no `stand` (not loaded from its file) counts all its entries as its own.
    std::set<std::string> ungesichert;
    std::optional<Dateistand> stand;
};

// Puts the entry under its rel, replacing an older one, and marks it for the next save.
void trage_ein(Journal& journal, Eintrag eintrag);
// Removes the entry under the key (if any) and marks the removal for the next save.
void entferne_eintrag(Journal& journal, const std::string& schluessel);

// "<data folder>/archiv/<16 hex digits>.json": the first half of the MD5 of the folder path's text.
// The path's bytes are used as they are: Linux paths are case-sensitive, so /x/Archiv and /x/archiv
// are two archives with two journals. Creates the "archiv" folder; a failure shows at the write.
std::filesystem::path journal_pfad(const std::filesystem::path& quelle);

// The journal of the folder; empty (quelle = the folder's text) when the file is missing, cannot be
// read or does not parse. Never fails and reports nothing.
Journal lade_journal(const std::filesystem::path& quelle);

// What a save did besides writing.
struct Gesichert {
    // The journal file found unreadable or damaged, set aside under this name (".defekt",
    // ".defekt.2" …) before the new one was written; the caller tells the user.
    std::optional<std::filesystem::path> beiseite;
};

// Writes the journal to journal_pfad(quelle) through "<name>.json.tmp" (flushed to disk) and a
// rename, merging with the file as described at Journal; afterwards the journal holds the merged
// entries and nothing unsaved. Saves of one journal file are serialised by a lock per path, also
// against another instance of the program (a file lock on "<name>.json.lock"). A file
// that cannot be read or parsed is never replaced: it is set aside first, or the save fails.
// `sperre`, when given, guards the journal against workers adding to it meanwhile; it is held to
// read or merge the journal, never while the file is written. On failure the journal keeps its
// entries and unsaved marks, so the next save tries again.
gemein::Resultat<Gesichert> speichere_journal(Journal& journal, std::mutex* sperre = nullptr);

// Loads the journal of the folder, lets `aendere` change it and saves it, all under the lock of its
// path, so no save of another writer falls between reading and writing (the transfer run's moves).
gemein::Resultat<Gesichert> aendere_journal(const std::filesystem::path& quelle,
                                            const std::function<void(Journal&)>& aendere);

// Pending: no entry under exactly this rel, or size or time differ, or neither result nor error.
bool ist_offen(const Journal& journal, const std::string& rel, std::uint64_t groesse, std::int64_t geaendert);
// Known: the complement, an entry with the same size and time that holds a result or an error.
inline bool ist_bekannt(const Journal& journal, const std::string& rel, std::uint64_t groesse,
                        std::int64_t geaendert) {
    return !ist_offen(journal, rel, groesse, geaendert);
}

// The files of the list (records with rel, groesse, geaendert) that still need analysis, in list
// order, at most `hoechstens` of them. The lock is taken for each look-up alone.
template <class Datei>
std::vector<Datei> offene_dateien(const std::vector<Datei>& dateien, std::mutex& sperre, const Journal& journal,
                                  std::size_t hoechstens = std::numeric_limits<std::size_t>::max()) {
    std::vector<Datei> offen;
    for (const Datei& d : dateien) {
        if (offen.size() >= hoechstens) break;
        bool ja = false;
        {
            std::lock_guard<std::mutex> g(sperre);
            ja = ist_offen(journal, d.rel, d.groesse, d.geaendert);
        }
        if (ja) offen.push_back(d);
    }
    return offen;
}

// Copies of the entries whose rel (the field, not the key) is in the set, in key order.
std::vector<Eintrag> eintraege_im_bestand(const Journal& journal, const std::set<std::string>& rels);

// The file text: compact JSON in UTF-8, members in the fixed order, no space, no final line break.
std::string journal_text(const Journal& journal);
// Appends one entry object.
void schreibe_eintrag(const Eintrag& eintrag, std::string& aus);

// Reads a journal file, open for reading, to its end; an error for anything the reader rules do not
// accept. Only the entries and a small buffer stand in memory.
gemein::Resultat<Journal> lies_journal(std::FILE* datei);
// The same from a text.
gemein::Resultat<Journal> lies_journal_text(std::string_view text);
// One entry: an object with rel, groesse, geaendert, md5 and optional ergebnis and fehler, or an
// array of those six.
gemein::Resultat<Eintrag> lies_eintrag(const jsonwert::Leser& leser, const jsonwert::Wert& wert);

}  // namespace archiv
