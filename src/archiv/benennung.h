#pragma once
// The planning stage "Einheitliche Benennung": the documents of every sender with two or more of
// them go to Claude in groups, and like documents get the same kind and a topic on one pattern.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "job/job.h"

namespace archiv {

// {0} the sender as the group's first document writes it, {1} the rows.
extern const std::string_view BENENNUNG_VORLAGE;
// {"eintraege": [{"id", "art", "thema"}]}
extern const nlohmann::json BENENNUNG_SCHEMA;
// At most this many documents per group.
inline constexpr std::size_t GRUPPE_HOECHSTENS = 150;

// Positions of documents with one sender (compared in lower case), at most GRUPPE_HOECHSTENS,
// in list order. Senders with a single document form none.
using Gruppe = std::vector<std::uint64_t>;
std::vector<Gruppe> benennungsgruppen(const std::vector<Dokument>& dokumente);

std::string benennung_prompt(const std::vector<Dokument>& dokumente, const Gruppe& gruppe);

// What one answer element asks for one document: its kind and topic, trimmed. A blank kind leaves
// the document's own; the topic always replaces it, also when blank.
struct Umbenennung {
    std::uint64_t id = 0;
    std::string art;
    std::string thema;
};

// The usable elements of one group's answer, in answer order: only for documents of the group.
std::vector<Umbenennung> lies_benennung(const nlohmann::json& antwort, const Gruppe& gruppe);
void wende_benennung_an(std::vector<Dokument>& dokumente, const std::vector<Umbenennung>& umbenennungen);

// The whole stage, requests on a pool of up to 16 workers. Failed groups are Fehler lines and
// keep their documents unchanged; after a cancel the groups never sent stay unchanged too.
void vereinheitliche_benennung(std::vector<Dokument>& dokumente, const Settings& settings, const job::Absender& an,
                               const std::atomic<bool>& abbrechen);

}  // namespace archiv
