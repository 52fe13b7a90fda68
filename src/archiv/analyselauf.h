#pragma once
// One run of the archive analysis: the pending files, the journal they are recorded in, the results
// known by content, the counters and the running cost, shared by the job and its workers.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analyse/records.h"
#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "archiv/sicherung.h"
#include "claude/verbrauch.h"
#include "einstellungen/settings.h"
#include "inhalt/inhalt.h"
#include "job/job.h"

namespace archiv {

// What the analysis of one archive is asked to do.
struct Analyseauftrag {
    einstellungen::Settings settings;
    inhalt::Texterkennung texterkennung = inhalt::Texterkennung::NurWoNoetig;
    bool bekannte_uebernehmen = true;  // PDF note or memory without a request
    bool nur_name = true;              // files named by the scheme are described from their name
};

struct Analyselauf {
    Analyseauftrag auftrag;
    std::vector<BestandDatei> offen;  // the files of this run, read only

    std::mutex journal_sperre;
    Journal journal;
    std::mutex ergebnis_sperre;  // never held together with journal_sperre
    std::map<std::string, analyse::Ergebnis> nach_md5;

    std::atomic<std::uint64_t> neu{0};      // analysed with a request
    std::atomic<std::uint64_t> gespart{0};  // taken from the PDF note or the memory
    std::atomic<std::uint64_t> erfasst{0};  // files finished in this run, each with its journal entry
    std::atomic<std::uint64_t> vorerst{0};  // of those, left pending by a failure outside the document
    claude::Verbrauch basis;                // usage at the start of the analysis

    // A failure outside the document (no connection, key, quota, overload, the file not readable
    // just now) leaves that file pending. AUSFALLREIHE failures of the service in a row end the run
    // early: an outage fails every file in flight alike, and the files still to come would fail the
    // same way. Files that cannot be read do not count.
    std::atomic<std::uint64_t> ausfaelle_in_folge{0};
    std::atomic<bool> unterbrochen{false};
    std::mutex unterbrechung_sperre;
    std::optional<std::string> unterbrechung;  // the text of the failure that ended the run
};

// Every this many entries the journal is saved, every KOSTENTAKT a cost line is sent.
inline constexpr std::uint64_t SICHERUNGSTAKT = 10;
inline constexpr std::uint64_t KOSTENTAKT = 50;
// Failures outside the documents in a row, with no fresh result or failure of a document between
// them, after which the run takes no further file.
inline constexpr std::uint64_t AUSFALLREIHE = 3;

// Fills the result map from the journal: entries with a result and an MD5, in key order, the later
// of two with one MD5 winning.
void fuelle_ergebnisse(Analyselauf& lauf);

// Workers for `offen` files: 1 for the setting 0, else the smallest of the setting, the files (at
// least 1) and 16.
std::size_t analyse_arbeiter(std::uint64_t parallel, std::size_t offen);

// Analyses the pending files on the workers and waits for them; each takes the next file until the
// cancel flag is set, the run is interrupted or no file is left, records its outcome in the journal
// and asks for a save every SICHERUNGSTAKT entries. A file that failed outside its document gets a
// Warnung line and an entry with neither result nor error (unless it has an entry already), so it
// stays pending for the next run without keeping this one from planning.
void analysiere_dateien(Analyselauf& lauf, const job::Absender& an, const std::atomic<bool>& abbrechen,
                        Hintergrundsicherung& sicherung);

// Analyses pending file i (one worker's step).
void analysiere_offene_datei(Analyselauf& lauf, std::size_t i, const job::Absender& an,
                             const std::atomic<bool>& abbrechen, Hintergrundsicherung& sicherung);

// "{n}/{P}: bisher {K} $ ({T} Tokens, Ø {D} $ je Anfrage, {gespart} ohne Anfrage) – hochgerechnet ≈ {H} $".
std::string kostenzeile(const claude::Verbrauch& jetzt, const claude::Verbrauch& basis, std::uint64_t neu,
                        std::uint64_t gespart, std::uint64_t n, std::uint64_t p);

}  // namespace archiv
