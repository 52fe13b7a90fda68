/*
 * Groups documents by sender, sends one request per group from a pool, and applies the answers one
 * after another when the pool has returned. A document's id has to equal its position in the list:
 * the prompt prints the id, while the answer is checked against the group's positions and then
 * used as an index. Answers are taken leniently, so an unusable element or a failed group leaves
 * its documents as they were.
 */
#include "archiv/benennung.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

#include "archiv/melde.h"
#include "archiv/planungsanfrage.h"
#include "einstellungen/sprache.h"
#include "gemein/resultat.h"
#include "gemein/text.h"
#include "job/pool.h"

namespace archiv {

using einstellungen::tr;

// Passes through fmt::format, so a literal brace in this text would have to be doubled. The
// columns named in the format line have to match the order in which benennung_prompt writes a row.
const std::string_view BENENNUNG_VORLAGE =
    "Alle folgenden Dokumente stammen vom selben Absender ({0}). Vereinheitliche „art\" und „thema\": "
    "Gleichartige Dokumente bekommen exakt dieselbe Art-Bezeichnung und ein Thema nach demselben Muster (z. B. "
    "alle Gehaltsabrechnungen: Art „Gehaltsabrechnung\", Thema etwa „Mai 2026\"). Was sie unterscheidet – "
    "Zeitraum, Betrag, Gegenstand – bleibt erhalten; nichts erfinden. Jede id genau einmal zurückgeben.\n"
    "Format: id | datum | art | thema | worum es geht\n"
    "\n"
    "{1}";

// The names here are the ones lies_benennung looks up; renaming one on one side only would make it
// skip every element.
const nlohmann::json BENENNUNG_SCHEMA = listen_schema(
    "eintraege",
    objekt_schema({{"id", {{"type", "integer"}}}, {"art", {{"type", "string"}}}, {"thema", {{"type", "string"}}}}));

namespace {

// Limits the summary in each row, which keeps a request with a full group of 150 rows bounded in
// that column.
inline constexpr std::size_t ZUSAMMENFASSUNG_ZEICHEN = 90;

}  // namespace

std::vector<Gruppe> benennungsgruppen(const std::vector<Dokument>& dokumente) {
    // The key is the sender in lower case, so "ACME" and "Acme" fall together. The map is sorted,
    // which makes the order of the groups the same for the same documents. Documents without a
    // sender are left out.
    std::map<std::string, Gruppe> je_absender;
    // Runs upwards through the list, so the positions of each sender are ascending. The binary
    // search in lies_benennung depends on that.
    for (std::size_t i = 0; i < dokumente.size(); ++i)
        if (!dokumente[i].info.absender.empty()) je_absender[gemein::klein(dokumente[i].info.absender)].push_back(i);
    std::vector<Gruppe> gruppen;
    for (const auto& [_, positionen] : je_absender) {
        if (positionen.size() < 2) continue;
        // Cuts a large sender into consecutive pieces: 310 documents give the positions 0 to 149,
        // 150 to 299 and 300 to 309 of its list.
        for (std::size_t von = 0; von < positionen.size(); von += GRUPPE_HOECHSTENS) {
            const std::size_t bis = std::min(positionen.size(), von + GRUPPE_HOECHSTENS);
            gruppen.emplace_back(positionen.begin() + static_cast<std::ptrdiff_t>(von),
                                 positionen.begin() + static_cast<std::ptrdiff_t>(bis));
        }
    }
    return gruppen;
}

// The group must not be empty, as its first document supplies the sender. benennungsgruppen never
// yields an empty one.
std::string benennung_prompt(const std::vector<Dokument>& dokumente, const Gruppe& gruppe) {
    std::string zeilen;
    for (const std::uint64_t i : gruppe) {
        const analyse::Info& info = dokumente[i].info;
        if (!zeilen.empty()) zeilen += '\n';
        zeilen += fmt::format("{} | {} | {} | {} | {}", dokumente[i].id, zeilenfeld(info.datum), zeilenfeld(info.art),
                              zeilenfeld(info.thema), zeilenfeld(info.zusammenfassung, ZUSAMMENFASSUNG_ZEICHEN));
    }
    // The rows go in as an argument, so braces in a document's texts are not read as placeholders.
    // The sender is taken from the document because the grouping key has lost its upper case.
    return fmt::format(fmt::runtime(BENENNUNG_VORLAGE), zeilenfeld(dokumente[gruppe.front()].info.absender), zeilen);
}

std::vector<Umbenennung> lies_benennung(const nlohmann::json& antwort, const Gruppe& gruppe) {
    // Stays empty if the answer as a whole has the wrong shape; the caller then changes nothing
    // for this group.
    std::vector<Umbenennung> aus;
    if (!antwort.is_object()) return aus;
    const auto eintraege = antwort.find("eintraege");
    if (eintraege == antwort.end() || !eintraege->is_array()) return aus;
    for (const auto& e : *eintraege) {
        if (!e.is_object()) continue;
        const auto id = e.find("id");
        const auto art = e.find("art");
        const auto thema = e.find("thema");
        // The order of the tests matters: each iterator is compared with end() before it is used.
        // The string checks also make the get_ref calls below valid, which throw for another type.
        if (id == e.end() || art == e.end() || !art->is_string() || thema == e.end() || !thema->is_string()) continue;
        const std::optional<std::uint64_t> nummer = lies_id(*id);
        // Only the documents this request was asked about; positions in a group are ascending.
        if (!nummer || !std::binary_search(gruppe.begin(), gruppe.end(), *nummer)) continue;
        // An id that occurs twice is kept twice. wende_benennung_an works in this order, so the
        // later topic wins, and the later kind too unless it is blank.
        aus.push_back({*nummer, gemein::trimme(art->get_ref<const std::string&>()),
                       gemein::trimme(thema->get_ref<const std::string&>())});
    }
    return aus;
}

void wende_benennung_an(std::vector<Dokument>& dokumente, const std::vector<Umbenennung>& umbenennungen) {
    for (const Umbenennung& u : umbenennungen) {
        // Indexes without a range check. The ids must come from lies_benennung, which lets through
        // only positions of the group, for this same, unchanged list.
        analyse::Info& info = dokumente[u.id].info;
        if (!u.art.empty()) info.art = u.art;
        // The topic is taken also when empty: where the pattern leaves nothing to tell, the name has none.
        info.thema = u.thema;
    }
}

void vereinheitliche_benennung(std::vector<Dokument>& dokumente, const Settings& settings, const job::Absender& an,
                               const std::atomic<bool>& abbrechen) {
    const std::vector<Gruppe> gruppen = benennungsgruppen(dokumente);
    if (gruppen.empty()) return;
    melde(an, tr("Einheitliche Benennung", "Consistent naming"),
          fmt::format(fmt::runtime(tr("{} Absender-Gruppen", "{} sender groups")), gruppen.size()));

    // The workers only read the documents; they change after the pool has ended.
    const std::vector<Dokument>& lesend = dokumente;
    // Each answer is read at once, so only what it asks for waits for the pool's end.
    auto antworten = job::verarbeite_parallel(
        gruppen.size(), job::anfrage_arbeiter(settings.parallel), abbrechen, an,
        [&](std::size_t g) -> gemein::Resultat<std::vector<Umbenennung>> {
            // A failed request comes back as an error value in its group's slot and does not stop
            // the other groups.
            auto antwort = frage_planung(settings, benennung_prompt(lesend, gruppen[g]), BENENNUNG_SCHEMA);
            if (!antwort) return gemein::fehler(antwort.fehler());
            return lies_benennung(*antwort, gruppen[g]);
        });

    // Goes by group number and not by which answer came first, so the order of error lines does
    // not depend on timing. A document belongs to one group at most, so no group overwrites
    // another's changes.
    for (std::size_t g = 0; g < gruppen.size(); ++g) {
        // Two levels: an empty slot means the pool has no result for this group, for example after
        // a cancel, and is passed over silently. A filled slot may still hold an error, which is
        // logged.
        if (!antworten[g]) continue;
        if (!*antworten[g]) {
            job::sende_zeile(an, tr("Vereinheitlichen", "Unifying"), antworten[g]->fehler(), job::ProtokollArt::Fehler);
            continue;
        }
        wende_benennung_an(dokumente, antworten[g]->wert());
    }
}

}  // namespace archiv
