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

// Applies one group's answer: kind and topic of the documents it names, as far as they belong to
// the group; a blank kind or topic leaves the document's own.
void wende_benennung_an(std::vector<Dokument>& dokumente, const Gruppe& gruppe, const nlohmann::json& antwort);

// The whole stage, requests on a pool of up to 16 workers. Failed groups are Fehler lines and
// keep their documents unchanged; after a cancel the groups never sent stay unchanged too.
void vereinheitliche_benennung(std::vector<Dokument>& dokumente, const Settings& settings, const job::Absender& an,
                               const std::atomic<bool>& abbrechen);

}  // namespace archiv
