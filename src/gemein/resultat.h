#pragma once
// A result or the user's error text: failures travel as values, never as exceptions.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace gemein {

struct Fehler {
    std::string text;
    // The cause lies outside the thing worked on (no connection, a missing or rejected key, a quota,
    // an overloaded service, a cancel): the same work may succeed later, so callers that record
    // outcomes must not record it as the thing's own failure.
    bool voruebergehend = false;
};

inline Fehler fehler(std::string text) { return Fehler{std::move(text)}; }
inline Fehler voruebergehender_fehler(std::string text) { return Fehler{std::move(text), true}; }

// Never dropped unread: a failure nobody looks at is a failure reported as success.
template <class T>
class [[nodiscard]] Resultat {
public:
    Resultat(T wert) : inhalt_(std::move(wert)) {}
    Resultat(Fehler f) : inhalt_(std::move(f)) {}

    bool ok() const { return inhalt_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& wert() & { return std::get<0>(inhalt_); }
    const T& wert() const& { return std::get<0>(inhalt_); }
    T&& wert() && { return std::get<0>(std::move(inhalt_)); }
    T* operator->() { return &wert(); }
    const T* operator->() const { return &wert(); }
    T& operator*() & { return wert(); }
    const T& operator*() const& { return wert(); }

    const std::string& fehler() const { return std::get<1>(inhalt_).text; }
    // The whole failure, to pass it on with its kind.
    const Fehler& fehlerwert() const { return std::get<1>(inhalt_); }

private:
    std::variant<T, Fehler> inhalt_;
};

// Success without a value, or the error text.
template <>
class [[nodiscard]] Resultat<void> {
public:
    Resultat() = default;
    Resultat(Fehler f) : fehler_(std::move(f)) {}

    bool ok() const { return !fehler_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& fehler() const { return fehler_->text; }
    const Fehler& fehlerwert() const { return *fehler_; }

private:
    std::optional<Fehler> fehler_;
};

using Erfolg = Resultat<void>;

}  // namespace gemein
