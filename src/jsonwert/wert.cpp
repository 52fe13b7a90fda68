/*
 * Parses JSON text into Wert trees that know their byte positions, converts nlohmann values into
 * the same form, and turns byte counts into line and column. The library's lexer reads through
 * ZaehlIterator, which keeps a running count of bytes taken; Baumbauer receives the parse events
 * and reads that count to mark where values start and end. Open containers wait on a stack until
 * they close. If a member callback is given, the members of the root object go there instead of
 * into the tree. A handler that returns false ends the parse with its message in fehler.
 */
#include "jsonwert/wert.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace jsonwert {

namespace {

// Walks the input for nlohmann's lexer and records how many bytes it has taken, so every value
// learns where it ends.
struct ZaehlIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char* anfang = nullptr;
    // A pointer, because the library works on copies of the iterator and all of them must update
    // the one count that Baumbauer reads.
    std::size_t* verbraucht = nullptr;

    reference operator*() const { return *p; }
    ZaehlIterator& operator++() {
        ++p;
        *verbraucht = static_cast<std::size_t>(p - anfang);
        return *this;
    }
    ZaehlIterator operator++(int) {
        ZaehlIterator alt = *this;
        ++*this;
        return alt;
    }
    bool operator==(const ZaehlIterator& o) const { return p == o.p; }
    bool operator!=(const ZaehlIterator& o) const { return p != o.p; }
};

using json = nlohmann::json;

// Short texts for the lexer's complaints, in the words users of JSON tools know.
std::string meldung_fuer(const std::string& was, const std::string& zuletzt, bool in_objekt, bool in_liste) {
    auto hat = [&](const char* s) { return was.find(s) != std::string::npos; };
    if (hat("ill-formed UTF-8")) return "invalid unicode code point";
    if (hat("control character")) return "control character (\\u0000-\\u001F) found while parsing a string";
    if (hat("forbidden character after backslash") || hat("4 hex digits")) return "invalid escape";
    if (hat("surrogate")) return "lone leading surrogate in hex escape";
    if (hat("missing closing quote")) return "EOF while parsing a string";
    if (hat("invalid number")) return "invalid number";
    if (hat("invalid literal")) {
        // The first character of the last token decides: "trux" was meant as a literal and gives
        // "expected ident", "x" gives "expected value".
        const char c = zuletzt.empty() ? '\0' : zuletzt.front();
        return (c == 't' || c == 'f' || c == 'n') ? "expected ident" : "expected value";
    }
    // Must stand before the test for "expected end of input", which is contained in this phrase.
    if (hat("unexpected end of input")) {
        if (in_objekt) return "EOF while parsing an object";
        if (in_liste) return "EOF while parsing a list";
        return "EOF while parsing a value";
    }
    if (hat("expected end of input")) return "trailing characters";
    // The key and separator phrases must be tried before the plain "while parsing object", which
    // the key and separator messages contain as well.
    if (hat("while parsing object key")) return "key must be a string";
    if (hat("while parsing object separator")) return "expected `:`";
    if (hat("while parsing object")) return "expected `,` or `}`";
    if (hat("while parsing array")) return "expected `,` or `]`";
    return "expected value";
}

// Receives the library's parse events. Each Rahmen is an open container together with the key
// whose value is still to come; the key moves into a Glied once that value is complete.
struct Baumbauer {
    struct Rahmen {
        Wert wert;
        std::string schluessel;
        std::size_t schluessel_ende = 0;
    };

    std::string_view text;
    // Points at the counter the iterators write to. It is exact only during an event, before the
    // lexer reads on.
    const std::size_t* verbraucht;
    std::vector<Rahmen> stapel;
    Wert wurzel;
    // Lets parse_error tell a fault inside the value from extra bytes behind it.
    bool wurzel_fertig = false;
    std::string fehler;
    // When set, the root must be an object whose members go here instead of into the tree.
    const std::function<gemein::Erfolg(Glied&)>* je_glied = nullptr;

    std::size_t zahlende() const {
        // The lexer reads one byte past a number unless the number ends the input.
        const std::size_t v = *verbraucht;
        // In "[12,3]" the count is 4 when 12 is reported, since the comma was taken, so the number
        // ends at 3. For the input "12" the count is 2, the last byte is a digit, and 2 stands.
        if (v == text.size() && v > 0 && text[v - 1] >= '0' && text[v - 1] <= '9') return v;
        return v > 0 ? v - 1 : 0;
    }

    // Puts a complete value where it belongs: the root, the callback, or the container on top of
    // the stack. A closing container must be popped before this is called.
    bool fertig(Wert w) {
        if (stapel.empty()) {
            wurzel = std::move(w);
            wurzel_fertig = true;
            return true;
        }
        Rahmen& oben = stapel.back();
        // One open frame means the value is a direct member of the root, which is an object here
        // because skalar and oeffne refuse anything else. Deeper values are built into the tree as
        // usual and arrive as part of their member.
        if (je_glied != nullptr && stapel.size() == 1) {
            Glied g{std::move(oben.schluessel), oben.schluessel_ende, std::move(w)};
            if (auto ok = (*je_glied)(g); !ok) {
                fehler = ok.fehler();
                return false;
            }
            return true;
        }
        if (oben.wert.art == Art::Liste)
            oben.wert.liste.push_back(std::move(w));
        else
            oben.wert.glieder.push_back(Glied{std::move(oben.schluessel), oben.schluessel_ende, std::move(w)});
        return true;
    }

    bool skalar(Wert w, std::size_t ende) {
        w.ende = ende;
        // With a callback, a scalar root has no members to hand out and is refused.
        if (je_glied != nullptr && stapel.empty()) return keine_wurzel(w);
        return fertig(std::move(w));
    }

    bool keine_wurzel(const Wert& w) {
        fehler = "invalid type: " + unerwartet_kurz(w) + ", expected a map" + ort(text, *verbraucht);
        return false;
    }

    // Names the kind only, without the value. Objects never get here, so the default stands for
    // the three number kinds.
    static std::string unerwartet_kurz(const Wert& w) {
        switch (w.art) {
            case Art::Null: return "null";
            case Art::Wahrheit: return "boolean";
            case Art::Text: return "string";
            case Art::Liste: return "sequence";
            default: return "number";
        }
    }

    bool null() {
        Wert w;
        return skalar(std::move(w), *verbraucht);
    }
    bool boolean(bool b) {
        Wert w;
        w.art = Art::Wahrheit;
        w.wahrheit = b;
        return skalar(std::move(w), *verbraucht);
    }
    bool number_integer(json::number_integer_t n) {
        // Read from the count at once, as it belongs to this event.
        const std::size_t ende = zahlende();
        Wert w;
        // The library reports numbers without a minus sign as unsigned, so a zero arriving here
        // was written with one.
        if (n == 0) {
            // "-0" is a float to strict JSON readers, not the integer zero.
            w.art = Art::Gleitkomma;
            w.gleitkomma = -0.0;
        } else {
            w.art = Art::Ganzzahl;
            w.ganzzahl = n;
        }
        return skalar(std::move(w), ende);
    }
    bool number_unsigned(json::number_unsigned_t n) {
        const std::size_t ende = zahlende();
        Wert w;
        w.art = Art::Vorzeichenlos;
        w.vorzeichenlos = n;
        return skalar(std::move(w), ende);
    }
    // Also receives whole numbers too large for 64 bits, such as 18446744073709551616, which the
    // library turns into floats.
    bool number_float(json::number_float_t x, const std::string&) {
        const std::size_t ende = zahlende();
        Wert w;
        w.art = Art::Gleitkomma;
        w.gleitkomma = x;
        return skalar(std::move(w), ende);
    }
    bool string(std::string& s) {
        Wert w;
        w.art = Art::Text;
        w.text = std::move(s);
        return skalar(std::move(w), *verbraucht);
    }
    // JSON text has no binary values; the library's event interface demands the method all the
    // same.
    bool binary(json::binary_t&) { return null(); }

    bool oeffne(Art art) {
        // The stack holds the containers already open, so exactly TIEFE_MAX levels are accepted
        // and the next one is refused.
        if (stapel.size() >= TIEFE_MAX) {
            fehler = "recursion limit exceeded" + ort(text, *verbraucht);
            return false;
        }
        if (je_glied != nullptr && stapel.empty() && art != Art::Objekt) {
            Wert w;
            w.art = art;
            return keine_wurzel(w);
        }
        Rahmen r;
        r.wert.art = art;
        // The opening bracket is already counted: for a container at the very start of the text
        // this is 1, never 0.
        r.wert.anfang = *verbraucht;
        stapel.push_back(std::move(r));
        return true;
    }
    bool schliesse() {
        // Value out, frame off, then fertig, which takes the new top of the stack as the parent.
        Wert w = std::move(stapel.back().wert);
        stapel.pop_back();
        w.ende = *verbraucht;
        return fertig(std::move(w));
    }
    bool start_object(std::size_t) { return oeffne(Art::Objekt); }
    bool end_object() { return schliesse(); }
    bool start_array(std::size_t) { return oeffne(Art::Liste); }
    bool end_array() { return schliesse(); }
    bool key(std::string& s) {
        stapel.back().schluessel = std::move(s);
        // The position just behind the closing quotation mark of the key, where a duplicate field
        // is reported.
        stapel.back().schluessel_ende = *verbraucht;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& zuletzt, const nlohmann::detail::exception& e) {
        const bool in_objekt = !stapel.empty() && stapel.back().wert.art == Art::Objekt;
        const bool in_liste = !stapel.empty() && stapel.back().wert.art == Art::Liste;
        // Anything after a complete value is trailing, whatever the lexer made of it.
        const std::string meldung =
            wurzel_fertig ? "trailing characters" : meldung_fuer(e.what(), zuletzt, in_objekt, in_liste);
        // The library counts reaching the end of the input as a byte read, so its position can lie
        // one past the text.
        fehler = meldung + ort(text, std::min(position, text.size()));
        return false;
    }
};

// Copies recursively; tiefe is the number of containers around j, so the limit matches that of
// oeffne and also bounds the recursion. No positions are set, and members come in the order in
// which the library iterates.
gemein::Resultat<Wert> von_json_in(const json& j, std::size_t tiefe) {
    Wert w;
    switch (j.type()) {
        // Kinds without a counterpart in Wert become null, as w starts out.
        case json::value_t::null:
        case json::value_t::discarded:
        case json::value_t::binary:
            break;
        case json::value_t::boolean:
            w.art = Art::Wahrheit;
            w.wahrheit = j.get<bool>();
            break;
        case json::value_t::number_integer:
            w.art = Art::Ganzzahl;
            w.ganzzahl = j.get<std::int64_t>();
            break;
        case json::value_t::number_unsigned:
            w.art = Art::Vorzeichenlos;
            w.vorzeichenlos = j.get<std::uint64_t>();
            break;
        case json::value_t::number_float:
            w.art = Art::Gleitkomma;
            w.gleitkomma = j.get<double>();
            break;
        case json::value_t::string:
            w.art = Art::Text;
            w.text = j.get_ref<const std::string&>();
            break;
        case json::value_t::array:
        case json::value_t::object: {
            // Only containers are tested, so a scalar inside the deepest permitted container still
            // passes.
            if (tiefe >= TIEFE_MAX) return gemein::fehler("recursion limit exceeded");
            const bool objekt = j.is_object();
            w.art = objekt ? Art::Objekt : Art::Liste;
            for (auto it = j.begin(); it != j.end(); ++it) {
                auto kind = von_json_in(*it, tiefe + 1);
                if (!kind) return gemein::fehler(kind.fehler());
                // key() may be called only on iterators of an object; on an array the library
                // throws.
                if (objekt)
                    w.glieder.push_back(Glied{it.key(), 0, std::move(kind).wert()});
                else
                    w.liste.push_back(std::move(kind).wert());
            }
            break;
        }
    }
    return w;
}

}  // namespace

std::string ort(std::string_view text, std::size_t verbraucht) {
    // Counts past the end are cut to the length of the text, so callers may pass them.
    verbraucht = std::min(verbraucht, text.size());
    const std::string_view davor = text.substr(0, verbraucht);
    const std::size_t letzte = davor.rfind('\n');
    const std::size_t zeilenanfang = letzte == std::string_view::npos ? 0 : letzte + 1;
    const auto zeile = 1 + std::count(davor.begin(), davor.begin() + static_cast<std::ptrdiff_t>(zeilenanfang), '\n');
    return fmt::format(" at line {} column {}", zeile, verbraucht - zeilenanfang);
}

namespace {

// Shared by parse and parse_glieder; a null je_glied builds the whole tree. The text must stay in
// place during the call, since the iterators and Baumbauer only refer to it.
gemein::Resultat<Wert> parse_mit(std::string_view text, const std::function<gemein::Erfolg(Glied&)>* je_glied) {
    // nlohmann would skip a byte-order mark silently; a JSON text must not start with one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return gemein::fehler("expected value" + ort(text, 1));
    std::size_t verbraucht = 0;
    Baumbauer bauer{text, &verbraucht, {}, {}, {}};
    bauer.je_glied = je_glied;
    const ZaehlIterator anfang{text.data(), text.data(), &verbraucht};
    const ZaehlIterator ende{text.data() + text.size(), text.data(), &verbraucht};
    bool ok = false;
    // Faults in the text come through parse_error; this turns exceptions thrown on the way, also
    // by the callback, into an error result.
    try {
        ok = json::sax_parse(anfang, ende, &bauer);
    } catch (const std::exception& e) {
        return gemein::fehler(std::string(e.what()));
    }
    if (!ok) {
        // Makes sure that a stopped parse never returns an empty message.
        if (bauer.fehler.empty()) bauer.fehler = "expected value" + ort(text, verbraucht);
        return gemein::fehler(std::move(bauer.fehler));
    }
    // nlohmann's lexer takes a NUL byte for the end of the input. No JSON value holds a raw NUL,
    // so one found after a complete value is trailing, like any other byte there.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return gemein::fehler("trailing characters" + ort(text, nul + 1));
    return std::move(bauer.wurzel);
}

}  // namespace

gemein::Resultat<Wert> parse(std::string_view text) { return parse_mit(text, nullptr); }

// The members are handed out while parsing goes on: for {"a":1,"b":} the callback has already
// received a when the error is returned. On success the root is an empty object and is dropped.
gemein::Erfolg parse_glieder(std::string_view text, const std::function<gemein::Erfolg(Glied&)>& je_glied) {
    auto wurzel = parse_mit(text, &je_glied);
    if (!wurzel) return gemein::fehler(wurzel.fehler());
    return {};
}

gemein::Resultat<Wert> von_json(const nlohmann::json& json) { return von_json_in(json, 0); }

}  // namespace jsonwert
