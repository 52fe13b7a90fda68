#pragma once
// An unbounded channel: many senders, one receiver. Sending never blocks; once the receiver is
// gone, whatever is still sent is dropped, so a replaced job's thread runs on without noticing.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace job {

template <class T>
struct KanalZustand {
    std::mutex sperre;
    std::deque<T> schlange;
    std::size_t sender = 0;
    bool empfaenger_da = true;
};

template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<KanalZustand<T>> z) : z_(std::move(z)) { melde_an(); }
    Sender(const Sender& o) : z_(o.z_) { melde_an(); }
    Sender(Sender&& o) noexcept : z_(std::move(o.z_)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(z_, o.z_);
        return *this;
    }
    ~Sender() { melde_ab(); }

    // True when the value was queued; false (and the value dropped) when nobody receives any more.
    bool sende(T wert) const noexcept {
        if (!z_) return false;
        try {
            std::lock_guard<std::mutex> g(z_->sperre);
            if (!z_->empfaenger_da) return false;
            z_->schlange.push_back(std::move(wert));
            return true;
        } catch (...) {
            return false;  // out of memory: the message is lost, the sender goes on
        }
    }

    // False once the receiving end is gone.
    bool empfaenger_da() const {
        if (!z_) return false;
        std::lock_guard<std::mutex> g(z_->sperre);
        return z_->empfaenger_da;
    }

private:
    void melde_an() {
        if (!z_) return;
        std::lock_guard<std::mutex> g(z_->sperre);
        ++z_->sender;
    }
    void melde_ab() noexcept {
        if (!z_) return;
        std::lock_guard<std::mutex> g(z_->sperre);
        --z_->sender;
    }
    std::shared_ptr<KanalZustand<T>> z_;
};

template <class T>
class Empfaenger {
public:
    Empfaenger() = default;
    explicit Empfaenger(std::shared_ptr<KanalZustand<T>> z) : z_(std::move(z)) {}
    Empfaenger(const Empfaenger&) = delete;
    Empfaenger& operator=(const Empfaenger&) = delete;
    Empfaenger(Empfaenger&& o) noexcept : z_(std::move(o.z_)) {}
    Empfaenger& operator=(Empfaenger&& o) noexcept {
        if (this != &o) {
            schliesse();
            z_ = std::move(o.z_);
        }
        return *this;
    }
    ~Empfaenger() { schliesse(); }

    // The next value without waiting, or none when nothing is queued.
    std::optional<T> versuche_empfangen() {
        if (!z_) return std::nullopt;
        std::lock_guard<std::mutex> g(z_->sperre);
        if (z_->schlange.empty()) return std::nullopt;
        std::optional<T> wert(std::move(z_->schlange.front()));
        z_->schlange.pop_front();
        return wert;
    }

    // Everything queued at this moment, in order; what is sent meanwhile waits for the next call,
    // so a busy sender cannot keep the receiver draining forever.
    std::deque<T> empfange_alle() {
        std::deque<T> alle;
        if (!z_) return alle;
        std::lock_guard<std::mutex> g(z_->sperre);
        alle.swap(z_->schlange);
        return alle;
    }

    // True when nothing is queued and no sender is left: nothing can arrive any more.
    bool getrennt() const {
        if (!z_) return true;
        std::lock_guard<std::mutex> g(z_->sperre);
        return z_->sender == 0 && z_->schlange.empty();
    }

private:
    void schliesse() noexcept {
        if (!z_) return;
        std::deque<T> rest;
        {
            std::lock_guard<std::mutex> g(z_->sperre);
            z_->empfaenger_da = false;
            rest.swap(z_->schlange);
        }
        z_.reset();
    }
    std::shared_ptr<KanalZustand<T>> z_;
};

template <class T>
std::pair<Sender<T>, Empfaenger<T>> neuer_kanal() {
    auto z = std::make_shared<KanalZustand<T>>();
    return {Sender<T>(z), Empfaenger<T>(z)};
}

}  // namespace job
