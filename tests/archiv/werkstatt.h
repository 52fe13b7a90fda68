#pragma once
// Shared pieces of the planning tests: documents made in code, a job channel read through a real
// Job, settings that reach the fake Claude.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analyse/records.h"
#include "archiv/plan.h"
#include "einstellungen/settings.h"
#include "hilfe/jobtest.h"
#include "job/job.h"

namespace werkstatt {

inline analyse::Info info(std::string absender, std::string art, std::string thema, std::string datum = "2023-05-12",
                          std::string zusammenfassung = "", std::string sicherheit = "hoch") {
    analyse::Info i;
    i.erkennbar = true;
    i.datum = std::move(datum);
    i.art = std::move(art);
    i.thema = std::move(thema);
    i.absender = std::move(absender);
    i.zusammenfassung = std::move(zusammenfassung);
    i.sicherheit = std::move(sicherheit);
    return i;
}

// Document number `id` of a list, from the file rel and its description.
inline archiv::Dokument dokument(std::uint64_t id, std::string rel, analyse::Info i) {
    archiv::Dokument d;
    d.id = id;
    d.eintrag.rel = std::move(rel);
    d.eintrag.ergebnis = analyse::Ergebnis{i, "Textebene", std::nullopt};
    d.info = std::move(i);
    return d;
}

// The list with ids by position and rel "d{id}.pdf".
inline std::vector<archiv::Dokument> dokumente(const std::vector<analyse::Info>& infos) {
    std::vector<archiv::Dokument> liste;
    for (std::size_t i = 0; i < infos.size(); ++i) liste.push_back(dokument(i, "d" + std::to_string(i) + ".pdf", infos[i]));
    return liste;
}

using Kanal = testhilfe::Kanal;

inline Settings einstellungen(std::uint64_t parallel = 4) {
    Settings s;
    s.api_key = "sk-test";
    s.parallel = parallel;
    return s;
}

}  // namespace werkstatt
