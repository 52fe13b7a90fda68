#include "hilfe/ordnersync.h"

#include <mutex>

#include "dateien/deskriptor.h"

namespace testhilfe {

namespace {

std::mutex SPERRE;
std::vector<Synchronisiert> GESEHEN;

void beobachte(const std::filesystem::path& ordner) {
    Synchronisiert sync{ordner, {}};
    std::error_code f;
    for (auto it = std::filesystem::directory_iterator(ordner, f); !f && it != std::filesystem::directory_iterator();
         it.increment(f))
        sync.namen.insert(it->path().filename().string());
    std::lock_guard<std::mutex> g(SPERRE);
    GESEHEN.push_back(std::move(sync));
}

}  // namespace

Ordnersyncs::Ordnersyncs() {
    vergiss();
    dateien::ORDNERBEOBACHTER.store(&beobachte);
}

Ordnersyncs::~Ordnersyncs() { dateien::ORDNERBEOBACHTER.store(nullptr); }

std::vector<Synchronisiert> Ordnersyncs::alle() const {
    std::lock_guard<std::mutex> g(SPERRE);
    return GESEHEN;
}

std::size_t Ordnersyncs::wie_oft(const std::filesystem::path& ordner) const {
    std::size_t n = 0;
    for (const Synchronisiert& s : alle()) n += s.ordner == ordner;
    return n;
}

bool Ordnersyncs::synchronisiert_mit(const std::filesystem::path& ordner, const std::string& name) const {
    for (const Synchronisiert& s : alle())
        if (s.ordner == ordner && s.namen.contains(name)) return true;
    return false;
}

void Ordnersyncs::vergiss() {
    std::lock_guard<std::mutex> g(SPERRE);
    GESEHEN.clear();
}

}  // namespace testhilfe
