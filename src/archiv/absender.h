#pragma once
// Sender unification: one request that maps every spelling of a sender to one short form.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "job/job.h"

namespace archiv {

// {} the sender list.
extern const std::string_view ABSENDER_VORLAGE;
// {"zuordnung": [{"alt", "neu"}]}
extern const nlohmann::json ABSENDER_SCHEMA;

// Sender as listed (trimmed, line breaks as blanks) → number of documents, in byte order.
using Absenderzahlen = std::map<std::string, std::uint64_t>;
// Sender as listed → the short form Claude chose.
using Absenderkarte = std::unordered_map<std::string, std::string>;

// The key a document's sender is counted and mapped under; empty when it has none.
std::string absenderschluessel(std::string_view absender);
Absenderzahlen zaehle_absender(const std::vector<Dokument>& dokumente);
// One line "{sender} ({n}×)" per sender.
std::string absenderliste(const Absenderzahlen& zahlen);

// The pairs of the answer's "zuordnung" array: both texts trimmed; pairs whose "alt" or "neu" is
// blank or no text are skipped, a later pair replaces an earlier one with the same "alt".
Absenderkarte lies_absender_zuordnung(const nlohmann::json& elemente);

// With at least two different senders: announces them, asks Claude once and gives every
// document whose sender the answer names the short form. A failed request is one Fehler line;
// the senders then stay as they were.
void vereinheitliche_absender(std::vector<Dokument>& dokumente, const Settings& settings, const job::Absender& an);

}  // namespace archiv
