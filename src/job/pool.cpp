/*
 * Spreads the items of a job over a few threads and returns when they have all ended. The workers
 * share one atomic counter for the next index and another for finished items, so a slow item holds
 * up only its own worker. Before each item a worker asks whether to stop; an item already begun is
 * completed. Faults in an item become log lines, and its progress still counts.
 */
#include "job/pool.h"

#include <fmt/core.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include "einstellungen/sprache.h"

namespace job {

// 3 items with 8 wanted give 3 workers; 0 items or 0 wanted still give 1.
std::size_t arbeiterzahl(std::size_t anzahl, std::size_t gewuenscht) {
    return std::min(std::max<std::size_t>(anzahl, 1), std::max<std::size_t>(gewuenscht, 1));
}

// The limit is applied in 64 bits before the conversion, so a huge setting becomes 16 rather than
// being truncated.
std::size_t anfrage_arbeiter(std::uint64_t parallel) {
    return parallel == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(parallel, 16));
}

std::size_t kopier_arbeiter(std::uint64_t parallel) {
    return parallel == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(parallel, 4));
}

namespace {

// The naming function is the caller's and may throw as well; the title then falls back to the
// position counted from 1, so index 0 becomes "Item 1".
std::string fehlertitel(const Eintragsname& name, std::size_t i) {
    if (name) {
        try {
            return name(i);
        } catch (...) {
        }
    }
    return fmt::format(fmt::runtime(einstellungen::tr("Eintrag {}", "Item {}")), i + 1);
}

// Called from a noexcept worker, where an escaping exception would end the process. If reporting
// fails, the line is given up and the pool goes on.
void melde_fehler(const Absender& an, const Eintragsname& name, std::size_t i, const char* was) {
    try {
        const std::string detail = was != nullptr && *was != '\0' ? std::string(was)
                                                                   : einstellungen::tr("unbekannter Fehler", "unknown error");
        sende_zeile(an, fehlertitel(name, i), detail, ProtokollArt::Fehler);
    } catch (...) {
    }
}

}  // namespace

void verteile(std::size_t anzahl, std::size_t gewuenscht, const std::atomic<bool>& abbrechen, const Absender& an,
              const std::function<void(std::size_t)>& eintrag, const Eintragsname& name) {
    // Relaxed order is enough because the flag only says stop and no other data is read on the
    // strength of it.
    verteile_bis(
        anzahl, gewuenscht, [&] { return abbrechen.load(std::memory_order_relaxed); }, an, eintrag, name);
}

void verteile_bis(std::size_t anzahl, std::size_t gewuenscht, const std::function<bool()>& anhalten,
                  const Absender& an, const std::function<void(std::size_t)>& eintrag, const Eintragsname& name) {
    // The workers use these locals by reference, so every thread has to be joined before this
    // function returns.
    std::atomic<std::size_t> naechster{0};
    std::atomic<std::uint64_t> fertig{0};

    auto arbeiter = [&]() noexcept {
        // anhalten is called from several threads at once and outside the try block, so it must be
        // thread-safe and must not throw.
        while (!anhalten()) {
            // Hands out each index once. At the end the counter runs past anzahl, as each worker
            // may draw one index too many and leave.
            const std::size_t i = naechster.fetch_add(1);
            if (i >= anzahl) return;
            try {
                eintrag(i);
            } catch (const std::exception& e) {
                melde_fehler(an, name, i, e.what());
            } catch (...) {
                melde_fehler(an, name, i, nullptr);
            }
            // Sends how many items are done, not which: if index 7 finishes first, it reports 1.
            an.sende(Fortschritt{fertig.fetch_add(1) + 1});
        }
    };

    const std::size_t w = arbeiterzahl(anzahl, gewuenscht);
    std::vector<std::thread> faeden;
    // Reserved up front so that adding a thread never has to reallocate; a failure there would
    // destroy running threads unjoined and end the process.
    faeden.reserve(w);
    for (std::size_t k = 0; k < w; ++k) {
        try {
            faeden.emplace_back(arbeiter);
        } catch (const std::system_error&) {
            break;  // fewer workers than wanted; the ones running take all items
        }
    }
    // If not even one thread could be started, the calling thread works through the items itself.
    if (faeden.empty()) arbeiter();
    for (auto& f : faeden) f.join();
}

}  // namespace job
