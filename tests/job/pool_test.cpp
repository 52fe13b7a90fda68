/*
 * Tests verarbeite_parallel, which spreads the indexes 0 to n-1 over several workers and returns
 * one optional result per index, and the functions that set the number of workers. Progress and
 * error lines go through a channel, which the tests empty with leere after the run has returned.
 * An empty place in the result means that the item was never taken or that it failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "job/pool.h"

using namespace job;
using namespace std::chrono_literals;

namespace {

struct Gesammelt {
    std::vector<Nachricht> nachrichten;
    std::size_t fortschritte() const {
        return std::count_if(nachrichten.begin(), nachrichten.end(),
                             [](const Nachricht& n) { return std::holds_alternative<Fortschritt>(n); });
    }
};

// Takes what is queued and doesn't wait for more. It must run after the pool has returned, or
// later messages would be missing.
Gesammelt leere(Empfaenger<Nachricht>& e) {
    Gesammelt g;
    while (auto n = e.versuche_empfangen()) g.nachrichten.push_back(std::move(*n));
    return g;
}

// Measures how many items run at once: every item waits until `ziel` are in progress (or a time-out),
// so fewer workers than expected show as a smaller maximum instead of passing by luck.
struct Gleichzeitigkeit {
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m during the run; the test reads `hoechst` only after the workers are done.
    std::size_t aktiv = 0, hoechst = 0, ziel;
    bool offen = false;
    explicit Gleichzeitigkeit(std::size_t z) : ziel(z) {}
    // With ziel = 3 the first two items wait and the third opens the gate, so hoechst is 3. The
    // wait releases the lock, which lets the others in. The gate stays open, so later items pass
    // at once. With too few workers the first ones go on after 3 seconds and the maximum stays
    // low.
    void eintrag() {
        std::unique_lock<std::mutex> g(m);
        hoechst = std::max(hoechst, ++aktiv);
        if (aktiv >= ziel) offen = true;
        cv.notify_all();
        cv.wait_for(g, 3s, [&] { return offen; });
        --aktiv;
    }
};

}  // namespace

TEST(Pool, Arbeiterzahlen) {
    struct Fall {
        std::uint64_t parallel;
        std::size_t elemente, anfragen, kopieren;
    };
    // The wish is first limited, for requests to 1..16 and for copies to 1..4, then to the number
    // of items, but never below 1. So 100 wished with 50 items gives 16 and 4, with 3 items 3 and
    // 3, with none 1 and 1.
    const Fall faelle[] = {
        {0, 10, 1, 1}, {1, 10, 1, 1}, {4, 10, 4, 4}, {8, 10, 8, 4}, {100, 3, 3, 3}, {100, 50, 16, 4}, {100, 0, 1, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "parallel " << f.parallel << ", " << f.elemente << " items");
        EXPECT_EQ(arbeiterzahl(f.elemente, anfrage_arbeiter(f.parallel)), f.anfragen);
        EXPECT_EQ(arbeiterzahl(f.elemente, kopier_arbeiter(f.parallel)), f.kopieren);
    }
    EXPECT_EQ(arbeiterzahl(10, UEBERTRAG_ARBEITER), 4u);
    EXPECT_EQ(arbeiterzahl(2, UEBERTRAG_ARBEITER), 2u);
}

TEST(Pool, LaeuftMitSovielenArbeiternWieBerechnet) {
    // The three cases are limited by the items (3), by the request limit (16) and by the copy
    // limit (4).
    const struct {
        std::size_t n, w;
    } faelle[] = {{3, anfrage_arbeiter(100)}, {50, anfrage_arbeiter(100)}, {10, kopier_arbeiter(8)}};
    for (const auto& f : faelle) {
        auto [s, e] = neuer_kanal<Nachricht>();
        std::atomic<bool> abbrechen{false};
        const std::size_t erwartet = arbeiterzahl(f.n, f.w);
        Gleichzeitigkeit g(erwartet);
        auto r = verarbeite_parallel(f.n, f.w, abbrechen, s, [&](std::size_t i) {
            g.eintrag();
            return i;
        });
        EXPECT_EQ(g.hoechst, erwartet) << f.n << " items";
        EXPECT_EQ(r.size(), f.n);
    }
}

TEST(Pool, ErgebnisseBleibenInEingabereihenfolge) {
    auto [s, e] = neuer_kanal<Nachricht>();
    std::atomic<bool> abbrechen{false};
    auto r = verarbeite_parallel(40, 8, abbrechen, s, [](std::size_t i) {
        // Item 0 sleeps 2000 microseconds and item 39 only 50, so results stored in order of
        // completion would be mixed up.
        std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));  // late items finish first
        return std::to_string(i);
    });
    ASSERT_EQ(r.size(), 40u);
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], std::to_string(i));
    auto g = leere(e);
    EXPECT_EQ(g.fortschritte(), 40u);
    // Each done count is sent exactly once.
    std::vector<std::uint64_t> werte;
    // std::get throws for another kind of message, so this also checks that only progress was
    // sent. The counts are sorted first because workers may send them out of order.
    for (auto& n : g.nachrichten) werte.push_back(std::get<Fortschritt>(n).anzahl);
    std::sort(werte.begin(), werte.end());
    for (std::size_t i = 0; i < werte.size(); ++i) EXPECT_EQ(werte[i], i + 1);
}

TEST(Pool, LeereEingabeNimmtNichtsUndMeldetNichts) {
    auto [s, e] = neuer_kanal<Nachricht>();
    std::atomic<bool> abbrechen{false};
    int aufrufe = 0;
    auto r = verarbeite_parallel(0, 16, abbrechen, s, [&](std::size_t) { return ++aufrufe; });
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(aufrufe, 0);
    EXPECT_TRUE(leere(e).nachrichten.empty());
}

TEST(Pool, AbbruchVorDemStartLaesstAllePlaetzeLeer) {
    auto [s, e] = neuer_kanal<Nachricht>();
    std::atomic<bool> abbrechen{true};
    std::atomic<int> aufrufe{0};
    auto r = verarbeite_parallel(5, 4, abbrechen, s, [&](std::size_t i) {
        ++aufrufe;
        return i;
    });
    // The result keeps the length of the input even when nothing ran, so an index still finds its
    // item.
    ASSERT_EQ(r.size(), 5u);
    for (auto& p : r) EXPECT_FALSE(p.has_value());
    EXPECT_EQ(aufrufe.load(), 0);
    EXPECT_EQ(leere(e).fortschritte(), 0u);
}

TEST(Pool, AbbruchWaehrendDesLaufsBeendetHoechstensDieBegonnenen) {
    auto [s, e] = neuer_kanal<Nachricht>();
    std::atomic<bool> abbrechen{false};
    std::atomic<int> aufrufe{0};
    auto r = verarbeite_parallel(100, 3, abbrechen, s, [&](std::size_t i) {
        // Exactly one call sees the count 5, so the flag is set once.
        if (++aufrufe == 5) abbrechen.store(true);
        // Keeps the other two workers busy with their items while the flag is being set. Without
        // the pause they could finish and take further ones first, and the bound of 5 + 2 = 7
        // would not hold.
        std::this_thread::sleep_for(1ms);
        return i;
    });
    const auto belegt = std::count_if(r.begin(), r.end(), [](auto& p) { return p.has_value(); });
    EXPECT_EQ(belegt, aufrufe.load());  // every item taken is finished
    EXPECT_GE(belegt, 5);
    EXPECT_LE(belegt, 5 + 2);  // at most the other workers' items in progress
}

TEST(Pool, FehlerEinesEintragsWirdZurFehlerzeile) {
    auto [s, e] = neuer_kanal<Nachricht>();
    std::atomic<bool> abbrechen{false};
    auto r = verarbeite_parallel(
        4, 2, abbrechen, s,
        [](std::size_t i) {
            if (i == 2) throw std::runtime_error("nicht lesbar");
            return i * 10;
        },
        [](std::size_t i) { return "datei" + std::to_string(i) + ".pdf"; });
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3], 30u);
    EXPECT_FALSE(r[2].has_value());
    auto g = leere(e);
    EXPECT_EQ(g.fortschritte(), 4u);  // the failed item still counts as done
    std::vector<Protokollzeile> zeilen;
    for (auto& n : g.nachrichten)
        if (auto* z = std::get_if<Zeile>(&n)) zeilen.push_back(z->zeile);
    ASSERT_EQ(zeilen.size(), 1u);
    EXPECT_EQ(zeilen[0], (Protokollzeile{"datei2.pdf", "nicht lesbar", ProtokollArt::Fehler}));
}
