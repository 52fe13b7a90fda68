#pragma once
// Detached background threads, counted so that the program can tell at shut-down whether any still
// runs (then it must not run the static destructors under their feet).
#include <atomic>
#include <cstddef>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace job {

// Number of detached threads started through starte_losgeloest that have not ended yet.
std::size_t laufende_faeden();

namespace detail {
extern std::atomic<std::size_t> LAUFENDE_FAEDEN;

struct FadenZaehler {
    FadenZaehler() { LAUFENDE_FAEDEN.fetch_add(1); }
    ~FadenZaehler() { LAUFENDE_FAEDEN.fetch_sub(1); }
    FadenZaehler(const FadenZaehler&) = delete;
    FadenZaehler& operator=(const FadenZaehler&) = delete;
};
}  // namespace detail

// Runs f on a new detached thread. False when no thread could be started; f is then not run.
template <class F>
bool starte_losgeloest(F f) {
    try {
        auto zaehler = std::make_unique<detail::FadenZaehler>();
        std::thread([f = std::move(f), z = std::move(zaehler)]() mutable {
            {
                F lauf = std::move(f);
                try {
                    lauf();
                } catch (...) {
                    // an escaping fault must not end the process; callers report their own
                }
            }  // the body's captures are gone before the count drops
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace job
