/*
 * Converts Info, Ergebnis and Vermerk to JSON text and back. Info and Ergebnis are written
 * straight into the output string, while a Vermerk is built as an ordered tree and dumped; both
 * ways must give the same keys in the same order. Reading goes through jsonwert: a text is parsed
 * to a Wert, and lies_struktur hands each field to a lambda by its index in the field lists below.
 * The larger records read their inner ones through the same functions.
 */
#include "analyse/records_json.h"

#include <array>

#include <nlohmann/json.hpp>

#include "jsonwert/schreiben.h"

namespace analyse {

namespace {

using nlohmann::ordered_json;
using jsonwert::Leser;
using jsonwert::Wert;
using jsonwert::uebernimm;

// The position in this list is the case number in lies_info, so reordering it without the switch
// would put values into the wrong members. A new field also belongs in als_json, schreibe_json and
// the request schema with its field count.
constexpr std::array<const char*, 10> INFO_FELDER = {
    "erkennbar", "datum", "art", "thema", "absender", "personen", "schlagwoerter", "zusammenfassung", "sammelscan",
    "sicherheit"};
constexpr std::array<const char*, 3> ERGEBNIS_FELDER = {"info", "weg", "seiten"};
constexpr std::array<const char*, 3> VERMERK_FELDER = {"v", "programm", "ergebnis"};

// ordered_json keeps the order of insertion, where the plain json type would sort the keys. This
// tree is used for notes only, and its order has to match schreibe_json for Info.
ordered_json als_json(const Info& i) {
    return ordered_json{{"erkennbar", i.erkennbar}, {"datum", i.datum},
                        {"art", i.art},             {"thema", i.thema},
                        {"absender", i.absender},   {"personen", i.personen},
                        {"schlagwoerter", i.schlagwoerter}, {"zusammenfassung", i.zusammenfassung},
                        {"sammelscan", i.sammelscan}, {"sicherheit", i.sicherheit}};
}

ordered_json als_json(const Ergebnis& e) {
    ordered_json j = ordered_json::object();
    j["info"] = als_json(e.info);
    j["weg"] = e.weg;
    // The key is written even without a page count, as null, just as the direct writer does.
    j["seiten"] = e.seiten ? ordered_json(*e.seiten) : ordered_json(nullptr);
    return j;
}

void haenge_an(const ordered_json& j, std::string& aus) {
    // Invalid UTF-8 cannot come from our readers; should it slip in, it is replaced rather than lost.
    aus += j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Parses and reads in one step, with the reader set on the same text the value came from. The
// template argument given by the callers picks the two-argument overload of the reading function.
template <class T>
gemein::Resultat<T> aus_text(std::string_view text,
                             gemein::Resultat<T> (*lies)(const Leser&, const Wert&)) {
    auto wert = jsonwert::parse(text);
    if (!wert) return gemein::fehler(wert.fehler());
    return lies(Leser{text}, *wert);
}

}  // namespace

// Info and Ergebnis are written member by member, without a value tree: journals and the memory hold
// hundreds of thousands of them and are rewritten often. The text is the one the tree would give.
namespace {

// The key is copied without escaping, so it must be a plain literal free of quotes and
// backslashes; only the value goes through schreibe_text. Commas are left to the caller.
void textglied(const char* schluessel, std::string_view wert, std::string& aus) {
    aus += '"';
    aus += schluessel;
    aus += "\":";
    jsonwert::schreibe_text(wert, aus);
}

// An empty list still gives its key, as in "personen":[].
void listenglied(const char* schluessel, const std::vector<std::string>& werte, std::string& aus) {
    aus += '"';
    aus += schluessel;
    aus += "\":[";
    for (std::size_t i = 0; i < werte.size(); ++i) {
        if (i > 0) aus += ',';
        jsonwert::schreibe_text(werte[i], aus);
    }
    aus += ']';
}

}  // namespace

// Appends to aus without clearing it, so callers can build larger texts around it. The braces and
// some commas sit inside the literals: the one for sammelscan carries a comma on both sides, so
// none is added before or after it.
void schreibe_json(const Info& info, std::string& aus) {
    aus += info.erkennbar ? "{\"erkennbar\":true," : "{\"erkennbar\":false,";
    textglied("datum", info.datum, aus);
    aus += ',';
    textglied("art", info.art, aus);
    aus += ',';
    textglied("thema", info.thema, aus);
    aus += ',';
    textglied("absender", info.absender, aus);
    aus += ',';
    listenglied("personen", info.personen, aus);
    aus += ',';
    listenglied("schlagwoerter", info.schlagwoerter, aus);
    aus += ',';
    textglied("zusammenfassung", info.zusammenfassung, aus);
    aus += info.sammelscan ? ",\"sammelscan\":true," : ",\"sammelscan\":false,";
    textglied("sicherheit", info.sicherheit, aus);
    aus += '}';
}

// Gives {"info":{…},"weg":"…","seiten":3}, or null in place of the 3 when the count is unknown.
void schreibe_json(const Ergebnis& ergebnis, std::string& aus) {
    aus += "{\"info\":";
    schreibe_json(ergebnis.info, aus);
    aus += ',';
    textglied("weg", ergebnis.weg, aus);
    aus += ",\"seiten\":";
    aus += ergebnis.seiten ? std::to_string(*ergebnis.seiten) : std::string("null");
    aus += '}';
}

// Goes through the tree, unlike the two above. The 8-bit version v comes out as a number, not as a
// character.
void schreibe_json(const Vermerk& vermerk, std::string& aus) {
    ordered_json j = ordered_json::object();
    j["v"] = vermerk.v;
    j["programm"] = vermerk.programm;
    j["ergebnis"] = als_json(vermerk.ergebnis);
    haenge_an(j, aus);
}

std::optional<std::size_t> feld_nach_name(std::string_view key) { return jsonwert::feld_index(INFO_FELDER, key); }

// The index i is the position in INFO_FELDER, so case 3 is "thema" and the default stands for 9,
// "sicherheit". Each case reads one value and uebernimm puts it into the member or passes on the
// error. After an error the partly filled Info is dropped and only the message goes back.
gemein::Resultat<Info> lies_info(const Leser& l, const Wert& w) {
    Info info;
    const jsonwert::Struktur s{"struct Info", INFO_FELDER};
    auto r = jsonwert::lies_struktur(l, w, s, [&](std::size_t i, const Wert& v) -> gemein::Erfolg {
        switch (i) {
            case 0: return uebernimm(jsonwert::lies_wahrheit(l, v), info.erkennbar);
            case 1: return uebernimm(jsonwert::lies_text(l, v), info.datum);
            case 2: return uebernimm(jsonwert::lies_text(l, v), info.art);
            case 3: return uebernimm(jsonwert::lies_text(l, v), info.thema);
            case 4: return uebernimm(jsonwert::lies_text(l, v), info.absender);
            case 5: return uebernimm(jsonwert::lies_textliste(l, v), info.personen);
            case 6: return uebernimm(jsonwert::lies_textliste(l, v), info.schlagwoerter);
            case 7: return uebernimm(jsonwert::lies_text(l, v), info.zusammenfassung);
            case 8: return uebernimm(jsonwert::lies_wahrheit(l, v), info.sammelscan);
            default: return uebernimm(jsonwert::lies_text(l, v), info.sicherheit);
        }
    });
    if (!r) return gemein::fehler(r.fehler());
    return info;
}

// Same pattern as lies_info. Case 0 hands the nested value to lies_info with the same reader, so a
// fault inside the description fails the whole Ergebnis.
gemein::Resultat<Ergebnis> lies_ergebnis(const Leser& l, const Wert& w) {
    Ergebnis e;
    // A missing page count in the object form means none; the array form must hold it.
    const jsonwert::Struktur s{"struct Ergebnis", ERGEBNIS_FELDER, [](std::size_t i) { return i == 2; }};
    auto r = jsonwert::lies_struktur(l, w, s, [&](std::size_t i, const Wert& v) -> gemein::Erfolg {
        switch (i) {
            case 0: return uebernimm(lies_info(l, v), e.info);
            case 1: return uebernimm(jsonwert::lies_text(l, v), e.weg);
            default: return uebernimm(jsonwert::lies_optional_u64(l, v), e.seiten);
        }
    });
    if (!r) return gemein::fehler(r.fehler());
    return e;
}

gemein::Resultat<Vermerk> lies_vermerk(const Leser& l, const Wert& w) {
    Vermerk vermerk;
    // No optional fields are declared here, unlike for Ergebnis, whose page count may be missing.
    const jsonwert::Struktur s{"struct Vermerk", VERMERK_FELDER};
    auto r = jsonwert::lies_struktur(l, w, s, [&](std::size_t i, const Wert& v) -> gemein::Erfolg {
        switch (i) {
            case 0: return uebernimm(jsonwert::lies_u8(l, v), vermerk.v);
            case 1: return uebernimm(jsonwert::lies_text(l, v), vermerk.programm);
            default: return uebernimm(lies_ergebnis(l, v), vermerk.ergebnis);
        }
    });
    if (!r) return gemein::fehler(r.fehler());
    return vermerk;
}

// For values that were not parsed from a text at hand, such as Claude's answer converted from
// nlohmann JSON; the reader is then left empty.
gemein::Resultat<Info> lies_info(const Wert& w) { return lies_info(Leser{}, w); }

gemein::Resultat<Ergebnis> lies_ergebnis(const Wert& w) { return lies_ergebnis(Leser{}, w); }

gemein::Resultat<Ergebnis> lies_ergebnis_text(std::string_view text) {
    return aus_text<Ergebnis>(text, &lies_ergebnis);
}

gemein::Resultat<Ergebnis> lies_ergebnis_bytes(std::string_view bytes) {
    // Strings are checked for UTF-8 while parsing, so bytes and text take the same path.
    return aus_text<Ergebnis>(bytes, &lies_ergebnis);
}

// A note thus follows the same path as a stored result: parse first, then read the fields, with
// the first error returned as its message.
gemein::Resultat<Vermerk> lies_vermerk_bytes(std::string_view bytes) {
    return aus_text<Vermerk>(bytes, &lies_vermerk);
}

}  // namespace analyse
