/*
 * Hooks a callback into dateien::ORDNERBEOBACHTER that lists each synced folder and appends the
 * result to one process-wide list, which the queries copy and then search. SPERRE guards that list
 * and the channel pointer, since syncs may come from several threads. The list outlives a
 * recorder, so construction empties it first.
 */
#include "hilfe/ordnersync.h"

#include <mutex>

#include "dateien/deskriptor.h"
#include "hilfe/jobtest.h"

namespace testhilfe {

namespace {

std::mutex SPERRE;
std::vector<Synchronisiert> GESEHEN;
Kanal* KANAL = nullptr;  // under SPERRE

void beobachte(const std::filesystem::path& ordner) {
    Synchronisiert sync{ordner, {}, false};
    std::error_code f;
    // An error while opening or advancing ends the loop and keeps the names gathered so far.
    for (auto it = std::filesystem::directory_iterator(ordner, f); !f && it != std::filesystem::directory_iterator();
         it.increment(f))
        sync.namen.insert(it->path().filename().string());
    std::lock_guard<std::mutex> g(SPERRE);
    if (KANAL != nullptr) sync.nach_der_zusammenfassung = KANAL->hole().ergebnis.has_value();
    GESEHEN.push_back(std::move(sync));
}

}  // namespace

Ordnersyncs::Ordnersyncs() {
    vergiss();
    dateien::ORDNERBEOBACHTER.store(&beobachte);
}

Ordnersyncs::Ordnersyncs(Kanal& kanal) : Ordnersyncs() {
    std::lock_guard<std::mutex> g(SPERRE);
    KANAL = &kanal;
}

Ordnersyncs::~Ordnersyncs() {
    // Unhooking comes first; a callback already under way then finds either the live channel or
    // null, because the pointer changes only under the lock.
    dateien::ORDNERBEOBACHTER.store(nullptr);
    std::lock_guard<std::mutex> g(SPERRE);
    KANAL = nullptr;
}

std::vector<Synchronisiert> Ordnersyncs::alle() const {
    std::lock_guard<std::mutex> g(SPERRE);
    return GESEHEN;
}

std::size_t Ordnersyncs::wie_oft(const std::filesystem::path& ordner) const {
    std::size_t n = 0;
    // Paths are compared as written: a/b and a/./b count as different folders.
    for (const Synchronisiert& s : alle()) n += s.ordner == ordner;
    return n;
}

bool Ordnersyncs::vor_der_zusammenfassung_mit(const std::filesystem::path& ordner, const std::string& name) const {
    for (const Synchronisiert& s : alle())
        if (s.ordner == ordner && s.namen.contains(name) && !s.nach_der_zusammenfassung) return true;
    return false;
}

void Ordnersyncs::vergiss() {
    std::lock_guard<std::mutex> g(SPERRE);
    GESEHEN.clear();
}

}  // namespace testhilfe
