#pragma once
// The rename screen's apply job: renames every accepted document in its folder to the suggested
// name, logs the rename, writes keywords, summary and note into PDFs and keeps the result in the
// memory under the file's new content. Runs without a window: the screen only reads the rows.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/records.h"
#include "gemein/resultat.h"
#include "job/job.h"
#include "ui/umbenennen/vorschlag.h"

namespace ui::umbenennen {

// One accepted row, copied when the job starts: later edits of the row do not reach the job.
struct Umbenennung {
    std::filesystem::path pfad;
    std::string name;  // as the user left it
    std::vector<std::string> schlagwoerter;
    std::string zusammenfassung;
    std::uint64_t index = 0;  // the row's position, to write the outcome back
    std::optional<analyse::Ergebnis> ergebnis;
};

// The next keyword of a "; "-separated text: pieces are split at ";", trimmed of white space, and
// empty ones skipped. Advances `rest` past the keyword; none when no keyword is left.
std::optional<std::string> naechstes_schlagwort(std::string_view& rest);

// One item per row that is Bereit and accepted, in row order.
std::vector<Umbenennung> sammle_umbenennungen(const std::vector<Vorschlag>& zeilen);

// Where the document goes: its own path when the sanitised name is its present stem, otherwise
// it is renamed in its folder to the first free name of "N", "N (2)", ... with the lower-case
// extension. Never replaces a file, also not one created meanwhile by another program: the next
// free name is taken then. The error is the user's text.
gemein::Resultat<std::filesystem::path> benenne_um(const Umbenennung& umbenennung);

// Renames one item and finishes it (log line, keywords, memory): Umbenannt or NichtUmbenannt.
Vorschlagsstand wende_an(const Umbenennung& umbenennung, bool schlagwoerter_schreiben, const job::Absender& an);

// The job body the rename screen starts for "{} übernehmen", one document after the other.
void uebernehme_vorschlaege(const job::Absender& an, const std::atomic<bool>& abbrechen,
                            const Vorschlagsliste& vorschlaege, bool schlagwoerter_schreiben);

}  // namespace ui::umbenennen
