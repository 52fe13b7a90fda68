#pragma once
// A slot shared between a screen and its jobs: the job writes its results there under the lock,
// the main thread reads or empties it under the same lock while it draws.
#include <memory>
#include <mutex>

namespace ui {

template <class T>
struct Geteilt {
    std::mutex sperre;
    T wert{};
};

template <class T>
using GeteilterPlatz = std::shared_ptr<Geteilt<T>>;

template <class T>
GeteilterPlatz<T> neuer_platz() {
    return std::make_shared<Geteilt<T>>();
}

// A copy of the slot's value, taken under its lock: screens draw from it without holding the lock.
template <class T>
T kopie(const GeteilterPlatz<T>& platz) {
    std::lock_guard<std::mutex> g(platz->sperre);
    return platz->wert;
}

// Empties the slot under its lock.
template <class T>
void leere(const GeteilterPlatz<T>& platz) {
    if (!platz) return;
    std::lock_guard<std::mutex> g(platz->sperre);
    platz->wert = T{};
}

}  // namespace ui
