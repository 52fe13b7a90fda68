#pragma once
// The planning stage "Zuordnen": Claude puts every document into one folder of the proposed
// structure, in batches; what finds no proposed folder goes to "_Unklar".
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "job/job.h"

namespace archiv {

// {0} the fallback folder, {1} the rules of the structure, {2} the folder lines, {3} the rows.
extern const std::string_view ZUORDNUNG_VORLAGE;
// {"zuordnung": [{"id", "pfad"}]}
extern const nlohmann::json ZUORDNUNG_SCHEMA;
// Documents per batch.
inline constexpr std::size_t PAKET_GROESSE = 150;

// The Word draft's id → the id of its PDF.
using Entwurfsverweise = std::unordered_map<std::uint64_t, std::uint64_t>;

struct Zuordnung {
    std::unordered_map<std::uint64_t, std::string> ordner;  // id → folder path as the folder list spells it
    std::vector<bool> beantwortet;                          // per id: Claude answered the document's batch
    std::vector<bool> gefragt;                              // per id: its batch was sent (a cancel leaves the rest)
};

// One line "- {path}: {description}" per folder.
std::string ordnerzeilen(const std::vector<PlanOrdner>& ordner);
std::string zuordnung_prompt(const std::vector<Dokument>& dokumente, std::size_t paket, const std::string& ordnerzeilen);

// A document id and the position of its folder in the folder list.
using Platzierung = std::pair<std::uint64_t, std::size_t>;

// The usable elements of one batch's answer, in answer order: those naming a document of the batch
// and a proposed folder (compared in lower case after ordnerpfad; of two folders alike in lower
// case the later one).
std::vector<Platzierung> lies_zuordnung(const nlohmann::json& antwort, std::size_t paket, std::size_t dokumente,
                                        const std::vector<PlanOrdner>& ordner);

// The whole request side of the stage, on a pool of up to 16 workers. Failed batches are Fehler
// lines; batches never sent after a cancel add nothing.
Zuordnung ordne_zu(const std::vector<Dokument>& dokumente, const std::vector<PlanOrdner>& ordner,
                   const Settings& settings, const job::Absender& an, const std::atomic<bool>& abbrechen);

// The folder of every document, in list order: a draft follows its PDF; a document of low
// certainty and one without an assignment go to "_Unklar".
std::vector<std::string> wende_zuordnung_an(const std::vector<Dokument>& dokumente, const Zuordnung& zuordnung,
                                            const Entwurfsverweise& verweise);

// Of the documents in "_Unklar" not for their low certainty: those Claude answered for without a
// usable folder, and those whose batch brought no answer (failed or never sent); of the latter,
// those whose batch a cancel kept from being sent.
struct OhneOrdner {
    std::uint64_t ausgelassen = 0;
    std::uint64_t unbeantwortet = 0;
    std::uint64_t ungefragt = 0;
};
OhneOrdner zaehle_ohne_ordner(const std::vector<Dokument>& dokumente, const Zuordnung& zuordnung,
                              const Entwurfsverweise& verweise, const std::vector<std::string>& ordner);

}  // namespace archiv
