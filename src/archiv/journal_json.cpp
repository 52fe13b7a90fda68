// The text form of a journal: written member by member without a document tree, read with the
// entries taken one by one out of the parser, so a journal of a large archive never stands in
// memory as a whole tree.
#include <charconv>

#include <fmt/format.h>

#include "analyse/records_json.h"
#include "archiv/journal.h"
#include "jsonwert/datei.h"
#include "jsonwert/schreiben.h"

namespace archiv {

namespace {

template <class Zahl>
void schreibe_zahl(Zahl z, std::string& aus) {
    char puffer[24];
    const auto [ende, ec] = std::to_chars(puffer, puffer + sizeof puffer, z);
    (void)ec;
    aus.append(puffer, ende);
}

gemein::Resultat<std::int64_t> lies_i64(const jsonwert::Leser& l, const jsonwert::Wert& w) {
    if (w.art == jsonwert::Art::Ganzzahl) return w.ganzzahl;
    if (w.art == jsonwert::Art::Vorzeichenlos) {
        if (w.vorzeichenlos > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return l.fehler_bei(fmt::format("invalid value: integer `{}`, expected i64", w.vorzeichenlos), w);
        return static_cast<std::int64_t>(w.vorzeichenlos);
    }
    return l.falscher_typ(w, "i64");
}

gemein::Resultat<std::optional<std::string>> lies_optionaler_text(const jsonwert::Leser& l, const jsonwert::Wert& w) {
    if (w.art == jsonwert::Art::Null) return std::optional<std::string>{};
    auto t = jsonwert::lies_text(l, w);
    if (!t) return gemein::fehler(t.fehler());
    return std::optional<std::string>{std::move(t).wert()};
}

gemein::Resultat<std::optional<analyse::Ergebnis>> lies_optionales_ergebnis(const jsonwert::Leser& l,
                                                                           const jsonwert::Wert& w) {
    if (w.art == jsonwert::Art::Null) return std::optional<analyse::Ergebnis>{};
    auto e = analyse::lies_ergebnis(l, w);
    if (!e) return gemein::fehler(e.fehler());
    return std::optional<analyse::Ergebnis>{std::move(e).wert()};
}

constexpr const char* EINTRAG_FELDER[] = {"rel", "groesse", "geaendert", "md5", "ergebnis", "fehler"};
constexpr const char* JOURNAL_FELDER[] = {"quelle", "eintraege"};

}  // namespace

void schreibe_eintrag(const Eintrag& e, std::string& aus) {
    aus += "{\"rel\":";
    jsonwert::schreibe_text(e.rel, aus);
    aus += ",\"groesse\":";
    schreibe_zahl(e.groesse, aus);
    aus += ",\"geaendert\":";
    schreibe_zahl(e.geaendert, aus);
    aus += ",\"md5\":";
    jsonwert::schreibe_text(e.md5, aus);
    aus += ",\"ergebnis\":";
    if (e.ergebnis) analyse::schreibe_json(*e.ergebnis, aus);
    else aus += "null";
    aus += ",\"fehler\":";
    if (e.fehler) jsonwert::schreibe_text(*e.fehler, aus);
    else aus += "null";
    aus += '}';
}

std::string journal_text(const Journal& journal) {
    std::string aus;
    // The last file's size is a good guess of the new one; growing the text in steps would hold
    // it twice for a moment.
    if (journal.stand && journal.stand->vorhanden) aus.reserve(journal.stand->groesse + journal.stand->groesse / 8 + 4096);
    aus += "{\"quelle\":";
    jsonwert::schreibe_text(journal.quelle, aus);
    aus += ",\"eintraege\":{";
    bool erstes = true;
    for (const auto& [schluessel, eintrag] : journal.eintraege) {
        if (!erstes) aus += ',';
        erstes = false;
        jsonwert::schreibe_text(schluessel, aus);
        aus += ':';
        schreibe_eintrag(eintrag, aus);
    }
    aus += "}}";
    return aus;
}

gemein::Resultat<Eintrag> lies_eintrag(const jsonwert::Leser& l, const jsonwert::Wert& w) {
    Eintrag e;
    jsonwert::Struktur s{"struct Eintrag", EINTRAG_FELDER};
    s.darf_fehlen = [](std::size_t i) { return i >= 4; };
    auto ok = jsonwert::lies_struktur(l, w, s, [&](std::size_t i, const jsonwert::Wert& v) -> gemein::Erfolg {
        switch (i) {
            case 0: return jsonwert::uebernimm(jsonwert::lies_text(l, v), e.rel);
            case 1: return jsonwert::uebernimm(jsonwert::lies_u64(l, v), e.groesse);
            case 2: return jsonwert::uebernimm(lies_i64(l, v), e.geaendert);
            case 3: return jsonwert::uebernimm(jsonwert::lies_text(l, v), e.md5);
            case 4: return jsonwert::uebernimm(lies_optionales_ergebnis(l, v), e.ergebnis);
            default: return jsonwert::uebernimm(lies_optionaler_text(l, v), e.fehler);
        }
    });
    if (!ok) return gemein::fehler(ok.fehler());
    return e;
}

gemein::Resultat<Journal> lies_journal(std::FILE* datei) {
    const jsonwert::Leser leser;  // errors need no position: nobody is shown them
    Journal journal;
    // The entries object is the member "eintraege" of the top-level object or the second element of
    // the top-level array; its members are read as they come. A later name replaces an earlier one.
    const auto zerlegen = [](std::optional<std::string_view> schluessel, std::size_t index) {
        return schluessel ? *schluessel == "eintraege" : index == 1;
    };
    auto wurzel = jsonwert::lies_datei_zerlegt(datei, zerlegen, [&](jsonwert::Glied& g) -> gemein::Erfolg {
        auto e = lies_eintrag(leser, g.wert);
        if (!e) return gemein::fehler(e.fehler());
        journal.eintraege.insert_or_assign(std::move(g.schluessel), std::move(e).wert());
        return {};
    });
    if (!wurzel) return gemein::fehler(wurzel.fehler());

    const jsonwert::Struktur s{"struct Journal", JOURNAL_FELDER};
    auto ok = jsonwert::lies_struktur(leser, *wurzel, s, [&](std::size_t i, const jsonwert::Wert& v) -> gemein::Erfolg {
        if (i == 0) return jsonwert::uebernimm(jsonwert::lies_text(leser, v), journal.quelle);
        if (v.art != jsonwert::Art::Objekt) return leser.falscher_typ(v, "a map");
        return {};
    });
    if (!ok) return gemein::fehler(ok.fehler());
    return journal;
}

gemein::Resultat<Journal> lies_journal_text(std::string_view text) {
    if (text.empty()) return gemein::fehler("EOF while parsing a value");
    std::FILE* datei = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (datei == nullptr) return gemein::fehler("out of memory");
    auto journal = lies_journal(datei);
    std::fclose(datei);
    return journal;
}

}  // namespace archiv
