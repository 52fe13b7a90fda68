/*
 * Cuts dictionary entries out of PDF bytes as exact text ranges, using qpdf's tokenizer instead of
 * its parsed objects. The lookup starts at the trailer's /Info and finds the matching bytes
 * through the cross-reference table, inside an object stream or in the trailer itself. If that raw
 * route fails, it falls back to qpdf's parsed form, which keeps the entries but not their order or
 * spelling. The raw routes end in one dictionary reader that rejects the whole dictionary at the
 * first token that does not fit. Positions count from the start of the view passed in, so the
 * header position is added to offsets from the table.
 */
#include "tags/info_woerterbuch.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <qpdf/QUtil.hh>

#include <memory>

namespace tags {

namespace {

using Token = QPDFTokenizer::Token;

// Tokenizes bytes held by the caller, without copying them.
struct Leser {
    // The input source holds a pointer to this member, so it must be declared before the source
    // and live as long as it.
    Buffer huelle;
    std::shared_ptr<InputSource> quelle;
    QPDFTokenizer zerleger;

    explicit Leser(std::string_view bytes)
        : huelle(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size()),
          quelle(std::make_shared<BufferInputSource>("Info", &huelle)) {
        // The end of the bytes then arrives as a tt_eof token. The true passed to readToken
        // likewise turns malformed input into tt_bad, so callers detect both by token type.
        zerleger.allowEOF();
    }
    Token naechstes() { return zerleger.readToken(quelle, "Info", true); }
    std::size_t position() { return static_cast<std::size_t>(quelle->tell()); }
    std::size_t token_anfang() { return static_cast<std::size_t>(quelle->getLastOffset()); }
    void gehe_zu(std::size_t offset) { quelle->seek(static_cast<qpdf_offset_t>(offset), SEEK_SET); }
};

// Reads one value whose first token has just been read; returns its end offset, or none.
std::optional<std::size_t> wert_ende(Leser& leser, const Token& erstes) {
    switch (erstes.getType()) {
        case QPDFTokenizer::tt_array_open:
        case QPDFTokenizer::tt_dict_open: {
            // One counter covers arrays and dictionaries: for "[1 << /A 2 >>]" it runs 1, 2, 1, 0,
            // and the value ends right behind the "]".
            int tiefe = 1;
            while (tiefe > 0) {
                const Token t = leser.naechstes();
                switch (t.getType()) {
                    case QPDFTokenizer::tt_array_open:
                    case QPDFTokenizer::tt_dict_open: ++tiefe; break;
                    case QPDFTokenizer::tt_array_close:
                    case QPDFTokenizer::tt_dict_close: --tiefe; break;
                    case QPDFTokenizer::tt_bad:
                    case QPDFTokenizer::tt_eof:
                    case QPDFTokenizer::tt_brace_open:
                    case QPDFTokenizer::tt_brace_close: return std::nullopt;
                    case QPDFTokenizer::tt_word:
                        if (t.getValue() != "R") return std::nullopt;  // "obj", "endobj", "stream"…
                        break;
                    default: break;
                }
            }
            return leser.position();
        }
        case QPDFTokenizer::tt_integer: {
            // Either a number or the start of a reference "n g R".
            const std::size_t ende = leser.position();
            const Token zweites = leser.naechstes();
            if (zweites.getType() == QPDFTokenizer::tt_integer) {
                const Token drittes = leser.naechstes();
                if (drittes.isWord("R")) return leser.position();
            }
            // The lookahead has consumed tokens that belong to what follows. In "/A 5 /B 7" it has
            // already read "/B", which must be read again as the next key.
            leser.gehe_zu(ende);
            return ende;
        }
        case QPDFTokenizer::tt_name:
        case QPDFTokenizer::tt_string:
        case QPDFTokenizer::tt_real:
        case QPDFTokenizer::tt_bool:
        case QPDFTokenizer::tt_null: return leser.position();
        default: return std::nullopt;
    }
}

// The entries of a raw dictionary held in qpdf's parsed form: sorted keys, values unparsed.
std::vector<RohEintrag> eintraege_aus(QPDFObjectHandle woerterbuch) {
    std::vector<RohEintrag> eintraege;
    for (const std::string& name : woerterbuch.getKeys()) {
        QPDFObjectHandle wert = woerterbuch.getKey(name);
        // The original spelling is not available here, so the key is written anew from its decoded
        // name.
        eintraege.push_back({name, QPDFObjectHandle::newName(name).unparse(), wert.unparse()});
    }
    return eintraege;
}

// The raw entries of the Info object's own bytes: in the file, or inside an object stream.
std::optional<std::vector<RohEintrag>> roh_info_objekt(QPDF& pdf, std::string_view bytes, QPDFObjGen og) {
    const auto tabelle = pdf.getXRefTable();
    const auto eintrag = tabelle.find(og);
    if (eintrag == tabelle.end()) return std::nullopt;
    // Type 1 is an object standing directly in the file, type 2 one packed into an object stream;
    // other types have no bytes to read.
    if (eintrag->second.getType() == 1) {
        const auto woerterbuch = woerterbuch_nach_objektkopf(
            bytes, kopf_offset(bytes) + static_cast<std::size_t>(eintrag->second.getOffset()));
        if (!woerterbuch) return std::nullopt;
        return roh_woerterbuch(bytes, *woerterbuch);
    }
    if (eintrag->second.getType() != 2) return std::nullopt;
    // Object streams have generation 0 by definition, so the entry names only their number.
    QPDFObjectHandle strom = pdf.getObjectByID(eintrag->second.getObjStreamNumber(), 0);
    if (!strom.isStream()) return std::nullopt;
    QPDFObjectHandle kopf = strom.getDict();
    if (!kopf.getKey("/N").isInteger() || !kopf.getKey("/First").isInteger()) return std::nullopt;
    const long long anzahl = kopf.getKey("/N").getIntValue();
    const long long erstes = kopf.getKey("/First").getIntValue();
    const std::shared_ptr<Buffer> daten = strom.getStreamData();
    const std::string_view inhalt(reinterpret_cast<const char*>(daten->getBuffer()), daten->getSize());
    // The header: pairs of object number and offset relative to /First.
    Leser leser(inhalt);
    for (long long i = 0; i < anzahl; ++i) {
        const Token nummer = leser.naechstes();
        const Token offset = leser.naechstes();
        if (!nummer.isInteger() || !offset.isInteger()) return std::nullopt;
        if (QUtil::string_to_ll(nummer.getValue().c_str()) != og.getObj()) continue;
        // With /First 20 and the header "7 0 9 35", object 9 starts at 20 + 35 = 55 in the decoded
        // data.
        const long long anfang = erstes + QUtil::string_to_ll(offset.getValue().c_str());
        if (anfang < 0 || static_cast<std::size_t>(anfang) >= inhalt.size()) return std::nullopt;
        return roh_woerterbuch(inhalt, static_cast<std::size_t>(anfang));
    }
    return std::nullopt;
}

// The cross-reference data also holds this object number under another generation.
bool hat_andere_generation(QPDF& pdf, QPDFObjGen og) {
    const auto tabelle = pdf.getXRefTable();
    // The table is sorted by object number, then generation, so the search lands on the lowest
    // generation of this number and the loop ends at the next number.
    for (auto it = tabelle.lower_bound(QPDFObjGen(og.getObj(), 0));
         it != tabelle.end() && it->first.getObj() == og.getObj(); ++it)
        if (it->first.getGen() != og.getGen()) return true;
    return false;
}

}  // namespace

// Reads key and value pairs until the closing ">>". Duplicate keys stay as separate entries in
// file order, and an empty dictionary gives an empty list, which is different from none.
std::optional<std::vector<RohEintrag>> roh_woerterbuch(std::string_view bytes, std::size_t offset) {
    if (offset >= bytes.size()) return std::nullopt;
    Leser leser(bytes);
    leser.gehe_zu(offset);
    if (leser.naechstes().getType() != QPDFTokenizer::tt_dict_open) return std::nullopt;
    std::vector<RohEintrag> eintraege;
    while (true) {
        const Token schluessel = leser.naechstes();
        if (schluessel.getType() == QPDFTokenizer::tt_dict_close) return eintraege;
        if (schluessel.getType() != QPDFTokenizer::tt_name) return std::nullopt;
        const Token erstes = leser.naechstes();
        // Must be taken before wert_ende, which reads further tokens and so moves the start of the
        // last one.
        const std::size_t anfang = leser.token_anfang();
        const auto ende = wert_ende(leser, erstes);
        if (!ende) return std::nullopt;
        // Only the text from the value's first to its last byte is kept: "/Title  (A b)" yields
        // "(A b)", while spacing and comments inside an array or dictionary remain.
        eintraege.push_back({schluessel.getValue(), schluessel.getRawValue(),
                             std::string(bytes.substr(anfang, *ende - anfang))});
    }
}

Werte werte_von(QPDFObjectHandle woerterbuch) {
    Werte werte;
    for (const std::string& name : woerterbuch.getKeys()) werte[name] = woerterbuch.getKey(name).unparse();
    return werte;
}

bool hat_schluessel(std::string_view bytes, std::size_t offset, const std::string& name) {
    const auto eintraege = roh_woerterbuch(bytes, offset);
    // An unreadable dictionary looks the same to the caller as a missing key.
    if (!eintraege) return false;
    for (const RohEintrag& e : *eintraege)
        if (e.name == name) return true;
    return false;
}

std::size_t kopf_offset(std::string_view bytes) {
    // Counts the digits from position i on, stopping at the end of the bytes.
    const auto ziffern = [&](std::size_t i) {
        std::size_t n = 0;
        while (i + n < bytes.size() && bytes[i + n] >= '0' && bytes[i + n] <= '9') ++n;
        return n;
    };
    constexpr std::string_view KOPF = "%PDF-";
    constexpr std::size_t SUCHBEREICH = 1024;
    const std::string_view anfang = bytes.substr(0, SUCHBEREICH);
    for (std::size_t p = anfang.find(KOPF); p != std::string_view::npos; p = anfang.find(KOPF, p + 1)) {
        // Only a version "digits.digits" makes a header.
        const std::size_t haupt = ziffern(p + KOPF.size());
        // For "%PDF-1.7" at position 0 there is one major digit, so the dot is expected at 5 + 1 =
        // 6 and the minor digits from 7.
        const std::size_t punkt = p + KOPF.size() + haupt;
        if (haupt > 0 && punkt < bytes.size() && bytes[punkt] == '.' && ziffern(punkt + 1) > 0) return p;
    }
    // The same result as for a header at the very start, so offsets then count from the first
    // byte.
    return 0;
}

std::optional<std::size_t> woerterbuch_nach_objektkopf(std::string_view bytes, std::size_t offset) {
    if (offset >= bytes.size()) return std::nullopt;
    Leser leser(bytes);
    leser.gehe_zu(offset);
    // Each call consumes one token and the checks run from left to right, so this matches "7 0
    // obj" in exactly that order.
    if (!leser.naechstes().isInteger() || !leser.naechstes().isInteger() || !leser.naechstes().isWord("obj"))
        return std::nullopt;
    if (leser.naechstes().getType() != QPDFTokenizer::tt_dict_open) return std::nullopt;
    // The "<<" was the last token read, so its start is the dictionary's offset.
    return leser.token_anfang();
}

InfoWoerterbuch info_woerterbuch(QPDF& pdf, std::string_view bytes, std::optional<std::size_t> trailer_offset) {
    InfoWoerterbuch info;
    QPDFObjectHandle eintrag = pdf.getTrailer().getKey("/Info");
    if (eintrag.isIndirect()) {
        // Only an existing dictionary gets a new revision. Anything else gets a number of its own:
        // a revision of a stream or an array would replace that object, and the number of a
        // missing object may still be in use elsewhere (under another generation, which readers
        // that key objects by number alone then lose, or as a dangling reference of a page).
        if (!eintrag.isDictionary() || hat_andere_generation(pdf, eintrag.getObjGen())) return info;
        // Set only on this path; without it the caller has no existing object to revise and must
        // choose a number itself.
        info.verweis = eintrag.getObjGen();
        auto roh = roh_info_objekt(pdf, bytes, eintrag.getObjGen());
        // The raw text is preferred because it keeps order, spelling and duplicates; the parsed
        // form stands in when the bytes cannot be read.
        info.eintraege = roh ? std::move(*roh) : eintraege_aus(eintrag);
        info.werte = werte_von(eintrag);
        return info;
    }
    if (!eintrag.isDictionary()) return info;
    // Written directly into the trailer: its entries are kept as well.
    info.werte = werte_von(eintrag);
    if (trailer_offset) {
        if (const auto trailer = roh_woerterbuch(bytes, *trailer_offset)) {
            for (const RohEintrag& e : *trailer) {
                // The loop goes on after an /Info that is no readable dictionary, so a later
                // duplicate can still supply the entries.
                if (e.name != "/Info") continue;
                // The raw value begins with its own first token, so the dictionary stands at
                // offset 0 of that text.
                if (auto roh = roh_woerterbuch(e.roh_wert, 0)) {
                    info.eintraege = std::move(*roh);
                    return info;
                }
            }
        }
    }
    info.eintraege = eintraege_aus(eintrag);
    return info;
}

// The key is compared in decoded form, and a replaced entry keeps its written spelling. Setting
// /Title to x in "/Title a, /Author b, /Title c" leaves "/Title x, /Author b".
void setze_eintrag(std::vector<RohEintrag>& eintraege, const std::string& name, std::string roh_wert) {
    bool gesetzt = false;
    for (auto it = eintraege.begin(); it != eintraege.end();) {
        if (it->name != name) {
            ++it;
        } else if (!gesetzt) {
            // The value is moved out here, so the flag also makes sure it is not used a second
            // time.
            it->roh_wert = std::move(roh_wert);
            gesetzt = true;
            ++it;
        } else {
            it = eintraege.erase(it);
        }
    }
    // A new key is written exactly as passed, so the name must already have its PDF spelling,
    // slash included.
    if (!gesetzt) eintraege.push_back({name, name, std::move(roh_wert)});
}

}  // namespace tags
