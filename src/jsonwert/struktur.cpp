/*
 * Turns parsed Wert trees into typed values and words the errors when a value does not fit. The
 * lies_ functions check the kind of a value and return either the content or an error built by
 * Leser, which adds line and column if it holds the source text. Records go through lies_struktur,
 * which matches members or array elements to field numbers and leaves the storing to the caller's
 * setze. The first error ends the reading and is passed up unchanged.
 */
#include "jsonwert/struktur.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "gemein/text.h"

namespace jsonwert {

namespace {

// Shortest round-trip form of a float: "1.5", "100.0", "1e20", "1.2345e-7".
std::string gleitkommatext(double x) {
    // These two have no digits to rearrange and must leave before the exponent is searched for.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    char puffer[64];
    // Without a precision, to_chars gives the shortest digits that read back to the same value,
    // here always as digits, 'e' and a signed exponent. The sign of x is left out and added later.
    const auto [ende, ec] = std::to_chars(puffer, puffer + sizeof puffer, std::fabs(x), std::chars_format::scientific);
    (void)ec;
    const std::string_view s(puffer, static_cast<std::size_t>(ende - puffer));
    const std::size_t e = s.find('e');
    std::string ziffern;
    for (char c : s.substr(0, e))
        if (c != '.') ziffern += c;
    // atoi takes the leading plus sign of an exponent such as "+03", which from_chars would
    // refuse.
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    const int n = static_cast<int>(ziffern.size());
    // The value is 0.ziffern times ten to the power kk, so kk is the place of the decimal point
    // within the digits; k counts the zeros to append. For 1234.5 the digits are 12345, exponent
    // 3, kk 4 and k -1.
    const int kk = exponent + 1;
    const int k = kk - n;
    // signbit rather than a comparison, so negative zero comes out as "-0.0".
    std::string aus = std::signbit(x) ? "-" : "";
    // Whole numbers of up to 16 digits: 100 has the digit 1, kk 3 and k 2, giving "100.0". 1e16
    // has kk 17 and falls through to the exponent form.
    if (k >= 0 && kk <= 16) {
        aus += ziffern + std::string(static_cast<std::size_t>(k), '0') + ".0";
    } else if (kk > 0 && kk <= 16) {
        // The point falls inside the digits: 12345 with kk 4 gives "1234.5".
        aus += ziffern.substr(0, static_cast<std::size_t>(kk)) + "." + ziffern.substr(static_cast<std::size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        // Small fractions: 0.00012 has the digits 12 and kk -3, giving "0." and three zeros before
        // them. The smallest power of ten written this way is 0.00001; 1e-6 has kk -5 and takes an
        // exponent.
        aus += "0." + std::string(static_cast<std::size_t>(-kk), '0') + ziffern;
    } else if (n == 1) {
        aus += ziffern + "e" + std::to_string(kk - 1);
    } else {
        aus += ziffern.substr(0, 1) + "." + ziffern.substr(1) + "e" + std::to_string(kk - 1);
    }
    return aus;
}

// A text quoted with escapes, so control characters in error texts stay visible.
std::string zitiert(std::string_view s) {
    std::string aus = "\"";
    std::size_t i = 0;
    while (i < s.size()) {
        // Moves i past the character it returns, which is what ends the loop.
        const char32_t c = gemein::naechstes_zeichen(s, i);
        switch (c) {
            case U'"': aus += "\\\""; break;
            case U'\\': aus += "\\\\"; break;
            case U'\t': aus += "\\t"; break;
            case U'\r': aus += "\\r"; break;
            case U'\n': aus += "\\n"; break;
            case U'\0': aus += "\\0"; break;
            default:
                if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                    aus += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                else
                    gemein::haenge_an(aus, c);
        }
    }
    return aus + "\"";
}

// Bytes consumed up to and including the first byte of the value that follows position `nach`.
std::size_t naechster_wert(std::string_view text, std::size_t nach) {
    auto leer = [&](std::size_t i) {
        return i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r');
    };
    std::size_t i = nach;
    while (leer(i)) ++i;
    if (i < text.size() && text[i] == ',') ++i;
    while (leer(i)) ++i;
    return i + 1;
}

}  // namespace

// The byte count is used only when there is a text. Values without positions can therefore be read
// through a Leser without one; with a text, they must come from parsing that same text.
gemein::Fehler Leser::fehler(std::string meldung, std::size_t verbraucht) const {
    if (text) meldung += ort(*text, verbraucht);
    return gemein::fehler(std::move(meldung));
}

gemein::Fehler Leser::fehler_bei(std::string meldung, const Wert& w) const {
    const bool behaelter = w.art == Art::Liste || w.art == Art::Objekt;
    // anfang counts the opening bracket itself, so one less points just before it. An anfang of 0
    // means that no position is known, and the test keeps the subtraction from wrapping around.
    return fehler(std::move(meldung), behaelter && w.anfang > 0 ? w.anfang - 1 : w.ende);
}

gemein::Fehler Leser::falscher_typ(const Wert& w, std::string_view erwartet) const {
    return fehler_bei(fmt::format("invalid type: {}, expected {}", unerwartet(w), erwartet), w);
}

std::string unerwartet(const Wert& w) {
    switch (w.art) {
        case Art::Null: return "null";
        case Art::Wahrheit: return w.wahrheit ? "boolean `true`" : "boolean `false`";
        case Art::Ganzzahl: return fmt::format("integer `{}`", w.ganzzahl);
        case Art::Vorzeichenlos: return fmt::format("integer `{}`", w.vorzeichenlos);
        case Art::Gleitkomma: return fmt::format("floating point `{}`", gleitkommatext(w.gleitkomma));
        case Art::Text: return "string " + zitiert(w.text);
        case Art::Liste: return "sequence";
        case Art::Objekt: return "map";
    }
    return "value";
}

gemein::Resultat<bool> lies_wahrheit(const Leser& l, const Wert& w) {
    if (w.art != Art::Wahrheit) return l.falscher_typ(w, "a boolean");
    return w.wahrheit;
}

gemein::Resultat<std::string> lies_text(const Leser& l, const Wert& w) {
    if (w.art != Art::Text) return l.falscher_typ(w, "a string");
    return w.text;
}

gemein::Resultat<std::vector<std::string>> lies_textliste(const Leser& l, const Wert& w) {
    if (w.art != Art::Liste) return l.falscher_typ(w, "a sequence");
    std::vector<std::string> aus;
    aus.reserve(w.liste.size());
    for (const Wert& e : w.liste) {
        if (e.art != Art::Text) return l.falscher_typ(e, "a string");
        aus.push_back(e.text);
    }
    return aus;
}

namespace {

// Tells two failures apart: a number outside the range, such as 300 or -1 for a u8, is an invalid
// value, while any other kind, a float included, is an invalid type.
gemein::Resultat<std::uint64_t> lies_ganz(const Leser& l, const Wert& w, std::uint64_t max, std::string_view name) {
    if (w.art == Art::Vorzeichenlos) {
        if (w.vorzeichenlos > max)
            return l.fehler_bei(fmt::format("invalid value: integer `{}`, expected {}", w.vorzeichenlos, name), w);
        return w.vorzeichenlos;
    }
    if (w.art == Art::Ganzzahl)
        return l.fehler_bei(fmt::format("invalid value: integer `{}`, expected {}", w.ganzzahl, name), w);
    return l.falscher_typ(w, name);
}

}  // namespace

gemein::Resultat<std::uint64_t> lies_u64(const Leser& l, const Wert& w) {
    return lies_ganz(l, w, UINT64_MAX, "u64");
}

gemein::Resultat<std::uint8_t> lies_u8(const Leser& l, const Wert& w) {
    auto r = lies_ganz(l, w, 255, "u8");
    if (!r) return gemein::fehler(r.fehler());
    // The limit of 255 above makes this cast lossless.
    return static_cast<std::uint8_t>(*r);
}

gemein::Resultat<std::optional<std::uint64_t>> lies_optional_u64(const Leser& l, const Wert& w) {
    if (w.art == Art::Null) return std::optional<std::uint64_t>{};
    auto r = lies_u64(l, w);
    if (!r) return gemein::fehler(r.fehler());
    return std::optional<std::uint64_t>{*r};
}

gemein::Resultat<std::pair<std::string, std::string>> lies_textpaar(const Leser& l, const Wert& w) {
    constexpr std::string_view erwartet = "a tuple of size 2";
    if (w.art != Art::Liste) return l.falscher_typ(w, erwartet);
    // A short pair is reported just before its closing bracket, and before its elements are looked
    // at.
    if (w.liste.size() < 2)
        return l.fehler(fmt::format("invalid length {}, expected {}", w.liste.size(), erwartet), w.ende - 1);
    auto erstes = lies_text(l, w.liste[0]);
    if (!erstes) return gemein::fehler(erstes.fehler());
    auto zweites = lies_text(l, w.liste[1]);
    if (!zweites) return gemein::fehler(zweites.fehler());
    // Surplus elements are reported only after both texts were read, so [1,"b","c"] complains
    // about the 1 and not about the third element.
    if (w.liste.size() > 2)
        return l.fehler("trailing characters", l.text ? naechster_wert(*l.text, w.liste[1].ende) : 0);
    return std::pair{std::move(erstes).wert(), std::move(zweites).wert()};
}

gemein::Resultat<std::vector<std::pair<std::string, std::string>>> lies_paarliste(const Leser& l, const Wert& w) {
    if (w.art != Art::Liste) return l.falscher_typ(w, "a sequence");
    std::vector<std::pair<std::string, std::string>> aus;
    aus.reserve(w.liste.size());
    for (const Wert& e : w.liste) {
        auto paar = lies_textpaar(l, e);
        if (!paar) return gemein::fehler(paar.fehler());
        aus.push_back(std::move(paar).wert());
    }
    return aus;
}

std::optional<std::size_t> feld_index(std::span<const char* const> felder, std::string_view name) {
    for (std::size_t i = 0; i < felder.size(); ++i)
        if (name == felder[i]) return i;
    return std::nullopt;
}

// setze is called while the value is still being checked, so after an error some fields may
// already be stored. Object members arrive in the order of the source, array elements in field
// order.
gemein::Erfolg lies_struktur(const Leser& l, const Wert& w, const Struktur& s,
                             const std::function<gemein::Erfolg(std::size_t, const Wert&)>& setze) {
    const std::size_t n = s.felder.size();
    if (w.art == Art::Objekt) {
        std::vector<bool> gesehen(n, false);
        for (const Glied& g : w.glieder) {
            const auto i = feld_index(s.felder, g.schluessel);
            // Unknown keys leave before the duplicate test and may therefore repeat.
            if (!i) continue;
            // Tested before setze, so a second value never replaces the first.
            if (gesehen[*i]) return l.fehler(fmt::format("duplicate field `{}`", s.felder[*i]), g.schluessel_ende);
            gesehen[*i] = true;
            if (auto r = setze(*i, g.wert); !r) return r;
        }
        // Absence is known only after all members were seen. The first missing field in
        // declaration order is the one reported, just before the closing brace.
        for (std::size_t i = 0; i < n; ++i)
            if (!gesehen[i] && !s.darf_fehlen(i))
                return l.fehler(fmt::format("missing field `{}`", s.felder[i]), w.ende - 1);
        return {};
    }
    if (w.art == Art::Liste) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= w.liste.size()) {
                // Only this flag decides for arrays; darf_fehlen is not asked. With three fields
                // and two elements, fields 0 and 1 are set and the error otherwise says "invalid
                // length 2".
                if (s.liste_darf_kurz_sein) return {};
                return l.fehler(fmt::format("invalid length {}, expected {} with {} elements", i, s.name, n),
                                w.ende - 1);
            }
            if (auto r = setze(i, w.liste[i]); !r) return r;
        }
        if (w.liste.size() > n)
            return l.fehler("trailing characters", l.text ? naechster_wert(*l.text, w.liste[n - 1].ende) : 0);
        return {};
    }
    return l.falscher_typ(w, s.name);
}

}  // namespace jsonwert
