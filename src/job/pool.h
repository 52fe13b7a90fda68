#pragma once
// The scoped worker pool of a job: workers take the next index from an atomic counter, stop when the
// cancel flag is set, and store each result in the slot of its index, so results keep the input order.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "job/job.h"

namespace job {

// Workers actually started: at least one, never more than there are items or than wanted.
std::size_t arbeiterzahl(std::size_t anzahl, std::size_t gewuenscht);

// Wanted workers for pools that send requests to Claude: 1 for the setting 0, else at most 16.
std::size_t anfrage_arbeiter(std::uint64_t parallel);
// Wanted workers for copying files: 1 for the setting 0, else at most 4.
std::size_t kopier_arbeiter(std::uint64_t parallel);
// The transfer check and run use four workers whatever the setting.
inline constexpr std::size_t UEBERTRAG_ARBEITER = 4;

// Names an item in the log line of a failure that escaped the work function.
using Eintragsname = std::function<std::string(std::size_t)>;

// Runs eintrag(i) for every index on arbeiterzahl(anzahl, gewuenscht) threads and waits for them.
// Sends Fortschritt after every finished item. A fault escaping eintrag becomes a Fehler line
// (titled by name(i), or "Eintrag i+1" without one) and the pool goes on with the next item.
void verteile(std::size_t anzahl, std::size_t gewuenscht, const std::atomic<bool>& abbrechen, const Absender& an,
              const std::function<void(std::size_t)>& eintrag, const Eintragsname& name = {});

// The same, with the workers asking `anhalten` before each item instead of reading a cancel flag,
// for pools that also stop for a reason of their own.
void verteile_bis(std::size_t anzahl, std::size_t gewuenscht, const std::function<bool()>& anhalten,
                  const Absender& an, const std::function<void(std::size_t)>& eintrag, const Eintragsname& name = {});

// The results of arbeit(i) in input order; a slot stays empty for an item not taken after a cancel
// and for an item whose work function failed by an escaping fault.
template <class Arbeit>
auto verarbeite_parallel(std::size_t anzahl, std::size_t gewuenscht, const std::atomic<bool>& abbrechen,
                         const Absender& an, Arbeit&& arbeit, const Eintragsname& name = {})
    -> std::vector<std::optional<std::invoke_result_t<Arbeit&, std::size_t>>> {
    using R = std::invoke_result_t<Arbeit&, std::size_t>;
    std::vector<std::optional<R>> plaetze(anzahl);
    std::mutex sperre;
    verteile(
        anzahl, gewuenscht, abbrechen, an,
        [&](std::size_t i) {
            R r = arbeit(i);
            std::lock_guard<std::mutex> g(sperre);
            plaetze[i].emplace(std::move(r));
        },
        name);
    return plaetze;
}

}  // namespace job
