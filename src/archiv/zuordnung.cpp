/*
 * Has Claude assign the documents to the proposed folders in batches and turns the answers into
 * one folder path per document. ordne_zu sends the batches through a pool, where each answer is
 * reduced to pairs of document id and folder position, and merges them when the pool is done.
 * wende_zuordnung_an then gives each document its path or the fallback folder, and
 * zaehle_ohne_ordner sorts those left over by cause. All of this relies on a document's id being
 * its position in the list, since batch ranges and the flags per id are worked out from it.
 */
#include "archiv/zuordnung.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "archiv/melde.h"
#include "archiv/ordnerpfad.h"
#include "archiv/planungsanfrage.h"
#include "archiv/struktur.h"
#include "einstellungen/sprache.h"
#include "gemein/resultat.h"
#include "gemein/text.h"
#include "job/pool.h"

namespace archiv {

using einstellungen::tr;

// fmt reads this text, so a literal brace in it would have to be doubled; braces in the inserted
// values are left alone. The columns named in the last heading must match the rows built by
// zuordnung_prompt.
const std::string_view ZUORDNUNG_VORLAGE =
    "Ordne jedes Dokument genau einem Ordner zu. Verwende ausschließlich Pfade aus dieser Liste, exakt so "
    "geschrieben. Hat ein Gegenüber einen eigenen Ordner, gehört der gesamte Schriftverkehr mit ihm dorthin – nur "
    "Dauerunterlagen bzw. die Massenreihe in den passenden Unterordner. Ein Gegenüber ohne eigenen Ordner kommt "
    "in den passenden Bereichsordner. Nur wenn wirklich gar nichts passt: „{0}\". Jede id genau einmal.\n"
    "\n"
    "{1}\n"
    "\n"
    "Ordner:\n"
    "{2}\n"
    "\n"
    "Dokumente (id | Absender | Art | Thema | worum es geht):\n"
    "{3}";

// The schema fixes only the types. Whether an id belongs to the batch and a path to the folder
// list is checked in lies_paket.
const nlohmann::json ZUORDNUNG_SCHEMA =
    listen_schema("zuordnung", objekt_schema({{"id", {{"type", "integer"}}}, {"pfad", {{"type", "string"}}}}));

namespace {

inline constexpr std::size_t THEMA_ZEICHEN = 50;
inline constexpr std::size_t ZUSAMMENFASSUNG_ZEICHEN = 100;
inline constexpr const char* NIEDRIG = "niedrig";

// Rounds up: 0 documents need 0 batches, 150 need 1, and 151 need (151 + 149) / 150 = 2.
std::size_t pakete(std::size_t dokumente) { return (dokumente + PAKET_GROESSE - 1) / PAKET_GROESSE; }

// Lower-cased path → position in the folder list; the later folder wins.
using Ordnerindex = std::unordered_map<std::string, std::size_t>;
// Keys go through gemein::klein exactly as the answered paths do in lies_paket; changing one side
// alone would make matches fail.
Ordnerindex ordnerindex(const std::vector<PlanOrdner>& ordner) {
    Ordnerindex index;
    for (std::size_t i = 0; i < ordner.size(); ++i) index[gemein::klein(ordner[i].pfad)] = i;
    return index;
}

// The id under which a document's assignment is looked up. A draft uses its PDF's id, so an answer
// given for the draft itself has no effect.
std::uint64_t schluessel(const Dokument& d, const Entwurfsverweise& verweise) {
    const auto pdf = verweise.find(d.id);
    return pdf == verweise.end() ? d.id : pdf->second;
}

// An unusable element is skipped and the rest still count. An answer without the array gives an
// empty list, not an error, so ordne_zu treats its batch as answered.
std::vector<Platzierung> lies_paket(const nlohmann::json& antwort, std::size_t paket, std::size_t dokumente,
                                    const Ordnerindex& index) {
    std::vector<Platzierung> aus;
    if (!antwort.is_object()) return aus;
    const auto liste = antwort.find("zuordnung");
    if (liste == antwort.end() || !liste->is_array()) return aus;
    // A half-open range of ids: with 320 documents, batch 2 covers 300 up to but not including
    // 320. It keeps an answer from overwriting the places of another batch.
    const std::uint64_t von = paket * PAKET_GROESSE;
    const std::uint64_t bis = std::min<std::uint64_t>(dokumente, von + PAKET_GROESSE);
    for (const auto& e : *liste) {
        if (!e.is_object()) continue;
        const auto id = e.find("id");
        const auto pfad = e.find("pfad");
        if (id == e.end() || pfad == e.end() || !pfad->is_string()) continue;
        const std::optional<std::uint64_t> nummer = lies_id(*id);
        // Only the documents this request was asked about.
        if (!nummer || *nummer < von || *nummer >= bis) continue;
        // The position is kept instead of the answered path, so the final path is spelled as in
        // the folder list, however the answer wrote it.
        const auto ordner = index.find(gemein::klein(ordnerpfad(pfad->get_ref<const std::string&>())));
        if (ordner != index.end()) aus.emplace_back(*nummer, ordner->second);
    }
    return aus;
}

}  // namespace

std::string ordnerzeilen(const std::vector<PlanOrdner>& ordner) {
    std::string zeilen;
    for (const PlanOrdner& o : ordner) {
        if (!zeilen.empty()) zeilen += '\n';
        // zeilenfeld keeps a description with line breaks on one line; the path goes in unchanged
        // because the answer has to repeat it.
        zeilen += fmt::format("- {}: {}", o.pfad, zeilenfeld(o.beschreibung));
    }
    return zeilen;
}

std::string zuordnung_prompt(const std::vector<Dokument>& dokumente, std::size_t paket, const std::string& ordnerzeilen) {
    const std::size_t von = paket * PAKET_GROESSE;
    const std::size_t bis = std::min(dokumente.size(), von + PAKET_GROESSE);
    std::string zeilen;
    for (std::size_t i = von; i < bis; ++i) {
        const analyse::Info& info = dokumente[i].info;
        if (i > von) zeilen += '\n';
        // The row carries the id within the whole list, not within the batch, so the answers of
        // all batches fit into one map.
        zeilen += fmt::format("{} | {} | {} | {} | {}", dokumente[i].id, zeilenfeld(info.absender), zeilenfeld(info.art),
                              zeilenfeld(info.thema, THEMA_ZEICHEN),
                              zeilenfeld(info.zusammenfassung, ZUSAMMENFASSUNG_ZEICHEN));
    }
    return fmt::format(fmt::runtime(ZUORDNUNG_VORLAGE), ORDNER_UNKLAR, STRUKTURREGELN, ordnerzeilen, zeilen);
}

// Builds the index anew for each call; ordne_zu calls lies_paket directly so that its batches
// share one index.
std::vector<Platzierung> lies_zuordnung(const nlohmann::json& antwort, std::size_t paket, std::size_t dokumente,
                                        const std::vector<PlanOrdner>& ordner) {
    return lies_paket(antwort, paket, dokumente, ordnerindex(ordner));
}

Zuordnung ordne_zu(const std::vector<Dokument>& dokumente, const std::vector<PlanOrdner>& ordner,
                   const Settings& settings, const job::Absender& an, const std::atomic<bool>& abbrechen) {
    const std::size_t anzahl = pakete(dokumente.size());
    melde(an, tr("Zuordnen", "Assigning"),
          fmt::format(fmt::runtime(tr("{} Dokumente in {} Paketen", "{} documents in {} batches")), dokumente.size(),
                      anzahl));
    Zuordnung zuordnung;
    zuordnung.beantwortet.assign(dokumente.size(), false);
    zuordnung.gefragt.assign(dokumente.size(), false);
    if (anzahl == 0) return zuordnung;

    const std::string zeilen = ordnerzeilen(ordner);
    const Ordnerindex index = ordnerindex(ordner);
    // Each answer is read at once, so only the places it names wait for the pool's end.
    std::vector<std::atomic<bool>> genommen(anzahl);
    auto antworten = job::verarbeite_parallel(
        anzahl, job::anfrage_arbeiter(settings.parallel), abbrechen, an,
        [&](std::size_t p) -> gemein::Resultat<std::vector<Platzierung>> {
            // Set before the request, so a batch that fails still counts as sent. The flags are
            // separate atomics because workers write them at the same time, and vector<bool> may
            // pack neighbouring flags into one word.
            genommen[p] = true;
            auto antwort = frage_planung(settings, zuordnung_prompt(dokumente, p, zeilen), ZUORDNUNG_SCHEMA);
            if (!antwort) return gemein::fehler(antwort.fehler());
            return lies_paket(*antwort, p, dokumente.size(), index);
        });

    for (std::size_t p = 0; p < anzahl; ++p) {
        const auto von = static_cast<std::ptrdiff_t>(p * PAKET_GROESSE);
        const auto bis = static_cast<std::ptrdiff_t>(std::min(dokumente.size(), (p + 1) * PAKET_GROESSE));
        std::fill(zuordnung.gefragt.begin() + von, zuordnung.gefragt.begin() + bis, genommen[p].load());
        // An empty slot brought neither answer nor error and is passed over silently; an error
        // gets a line. Both leave beantwortet false.
        if (!antworten[p]) continue;
        if (!*antworten[p]) {
            job::sende_zeile(an, tr("Zuordnen", "Assigning"), antworten[p]->fehler(), job::ProtokollArt::Fehler);
            continue;
        }
        // When an answer names an id twice, the later element wins. The positions are only valid
        // for the same, unchanged list the index was built from.
        for (const auto& [id, stelle] : antworten[p]->wert()) zuordnung.ordner[id] = ordner[stelle].pfad;
        // The whole batch is marked, including documents the answer did not name; this is how
        // zaehle_ohne_ordner tells a left-out document from an unanswered one.
        std::fill(zuordnung.beantwortet.begin() + von, zuordnung.beantwortet.begin() + bis, true);
    }
    return zuordnung;
}

std::vector<std::string> wende_zuordnung_an(const std::vector<Dokument>& dokumente, const Zuordnung& zuordnung,
                                            const Entwurfsverweise& verweise) {
    std::vector<std::string> ordner;
    ordner.reserve(dokumente.size());
    for (const Dokument& d : dokumente) {
        // Tested before the lookup, so low certainty overrides an assignment. For a draft its own
        // certainty decides, not that of its PDF.
        if (d.info.sicherheit == NIEDRIG) {
            ordner.emplace_back(ORDNER_UNKLAR);
            continue;
        }
        const auto treffer = zuordnung.ordner.find(schluessel(d, verweise));
        ordner.push_back(treffer == zuordnung.ordner.end() ? std::string(ORDNER_UNKLAR) : treffer->second);
    }
    return ordner;
}

// Expects the paths from wende_zuordnung_an, one per document and not yet merged. A draft is
// counted by the state of its PDF's batch.
OhneOrdner zaehle_ohne_ordner(const std::vector<Dokument>& dokumente, const Zuordnung& zuordnung,
                              const Entwurfsverweise& verweise, const std::vector<std::string>& ordner) {
    OhneOrdner zahl;
    for (std::size_t i = 0; i < dokumente.size(); ++i) {
        if (ordner[i] != ORDNER_UNKLAR || dokumente[i].info.sicherheit == NIEDRIG) continue;
        const std::uint64_t k = schluessel(dokumente[i], verweise);
        if (k < zuordnung.beantwortet.size() && zuordnung.beantwortet[k]) {
            ++zahl.ausgelassen;
            continue;
        }
        ++zahl.unbeantwortet;
        // ungefragt is a part of unbeantwortet, not a third group. Say no document is a draft or
        // of low certainty: if one batch's answer leaves out 3, a second batch of 150 fails and a
        // third of 20 is never sent, the counts are 3, 170 and 20.
        if (k >= zuordnung.gefragt.size() || !zuordnung.gefragt[k]) ++zahl.ungefragt;
    }
    return zahl;
}

}  // namespace archiv
