#pragma once
// Counts the passes in which the transfer check and the undo read file contents (a comparison of
// two files, or one file read whole; each begins at the point "liest"), and runs a function of the
// test at each, on the thread that reads: a test can stop a job while it reads and tell how much
// was read after that.
#include <atomic>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>

#include "gemein/haltepunkt.h"

namespace testhilfe {

class Lesezaehler {
public:
    // bei_jedem(n) runs at the n-th pass (from 1), under a lock: one at a time.
    explicit Lesezaehler(std::function<void(int)> bei_jedem = {}) {
        zustand().anzahl = 0;
        zustand().bei_jedem = std::move(bei_jedem);
        gemein::HALTEFUNKTION.store(&zaehle);
    }
    ~Lesezaehler() {
        gemein::HALTEFUNKTION.store(nullptr);
        zustand().bei_jedem = {};
    }
    Lesezaehler(const Lesezaehler&) = delete;
    Lesezaehler& operator=(const Lesezaehler&) = delete;

    int anzahl() const { return zustand().anzahl.load(); }
    void zuruecksetzen() { zustand().anzahl = 0; }

private:
    struct Zustand {
        std::atomic<int> anzahl{0};
        std::mutex sperre;
        std::function<void(int)> bei_jedem;
    };
    static Zustand& zustand() {
        static Zustand z;
        return z;
    }
    static void zaehle(std::string_view punkt) {
        if (punkt != "liest") return;
        Zustand& z = zustand();
        std::lock_guard<std::mutex> g(z.sperre);
        const int n = ++z.anzahl;
        if (z.bei_jedem) z.bei_jedem(n);
    }
};

}  // namespace testhilfe
