/*
 * Reads JSON from an open file through a 64 KiB buffer and builds a tree of Wert, except that the
 * members of chosen objects go to a callback and are then dropped. RapidJSON's reader sends its
 * events to Bauer, which keeps one Rahmen per open container. A finished value goes to the place
 * platz picks, and abgeschlossen then hands it out if it is a member of a chosen object. A handler
 * that returns false stops the parse, and the message it left in fehler outranks the parser's own.
 */
#include "jsonwert/datei.h"

#include <string>
#include <utility>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include "gemein/text.h"

namespace jsonwert {

namespace {

using Zerlegen = std::function<bool(std::optional<std::string_view>, std::size_t)>;

// Builds the tree from the parser's events; the chosen objects' members leave it at once.
struct Bauer : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Bauer> {
    struct Rahmen {
        Wert wert;
        std::string schluessel;
        // Set only for an object directly inside the root; its members then bypass glieder.
        bool zerlegen = false;
    };

    // Both functions are held by reference and must outlive the Bauer.
    const Zerlegen& zerlegen;
    const std::function<gemein::Erfolg(Glied&)>& je_glied;
    std::vector<Rahmen> stapel;
    Wert wurzel;
    std::optional<std::string> fehler;

    Bauer(const Zerlegen& z, const std::function<gemein::Erfolg(Glied&)>& j) : zerlegen(z), je_glied(j) {}

    Glied einzeln;            // a member of a chosen object, until it is handed out
    // True only from platz filling einzeln until abgeschlossen hands it out.
    bool einzeln_offen = false;

    // Where the next value goes; values are made in place, the large Wert is never moved for them.
    Wert& platz() {
        if (stapel.empty()) return wurzel;
        Rahmen& oben = stapel.back();
        if (oben.wert.art == Art::Liste) return oben.wert.liste.emplace_back();
        if (oben.zerlegen) {
            // Position 0, as this reader records none. The assignment also drops the member handed
            // out before.
            einzeln = Glied{std::move(oben.schluessel), 0, Wert{}};
            einzeln_offen = true;
            return einzeln.wert;
        }
        return oben.wert.glieder.emplace_back(Glied{std::move(oben.schluessel), 0, Wert{}}).wert;
    }
    // After a value is complete: a member of a chosen object is handed out.
    bool abgeschlossen() {
        if (!einzeln_offen) return true;
        // Cleared before the call, or the closing of the chosen object itself would hand out its
        // last member again.
        einzeln_offen = false;
        if (auto ok = je_glied(einzeln); !ok) {
            fehler = ok.fehler();
            return false;
        }
        return true;
    }

    bool Null() {
        platz();
        return abgeschlossen();
    }
    bool Bool(bool b) {
        Wert& w = platz();
        w.art = Art::Wahrheit;
        w.wahrheit = b;
        return abgeschlossen();
    }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned u) { return Uint64(u); }
    bool Int64(std::int64_t i) {
        // Ganzzahl is kept for negative numbers: 5 becomes Vorzeichenlos, -5 stays Ganzzahl.
        if (i >= 0) return Uint64(static_cast<std::uint64_t>(i));
        Wert& w = platz();
        w.art = Art::Ganzzahl;
        w.ganzzahl = i;
        return abgeschlossen();
    }
    bool Uint64(std::uint64_t u) {
        Wert& w = platz();
        w.art = Art::Vorzeichenlos;
        w.vorzeichenlos = u;
        return abgeschlossen();
    }
    bool Double(double d) {
        Wert& w = platz();
        w.art = Art::Gleitkomma;
        w.gleitkomma = d;
        return abgeschlossen();
    }
    // Checked here rather than by the parser: the common ASCII text passes at once.
    bool gueltig(const char* s, rapidjson::SizeType laenge) {
        if (gemein::ist_utf8(std::string_view(s, laenge))) return true;
        fehler = "invalid unicode code point";
        return false;
    }

    bool String(const char* s, rapidjson::SizeType laenge, bool) {
        if (!gueltig(s, laenge)) return false;
        Wert& w = platz();
        w.art = Art::Text;
        w.text.assign(s, laenge);
        return abgeschlossen();
    }
    bool oeffne(Art art) {
        // Tested before the push, so at most TIEFE_MAX containers are open at once.
        if (stapel.size() >= TIEFE_MAX) {
            fehler = "recursion limit exceeded";
            return false;
        }
        Rahmen r;
        r.wert.art = art;
        if (art == Art::Objekt) r.wert.glieder.reserve(10);  // records have up to ten fields
        if (stapel.size() == 1 && art == Art::Objekt) {
            const Rahmen& w = stapel.front();
            // Finished siblings are already stored, so the size is this object's position: after
            // two of them it is 2. The key is still in the root's frame because platz moves it out
            // only when the object closes.
            r.zerlegen = w.wert.art == Art::Objekt ? zerlegen(std::string_view(w.schluessel), w.wert.glieder.size())
                                                   : zerlegen(std::nullopt, w.wert.liste.size());
        }
        stapel.push_back(std::move(r));
        return true;
    }
    bool schliesse() {
        // The frame must be gone before platz runs, so that platz sees the parent. A container
        // inside a chosen object is therefore handed out once, when complete.
        Wert w = std::move(stapel.back().wert);
        stapel.pop_back();
        platz() = std::move(w);
        return abgeschlossen();
    }
    bool StartObject() { return oeffne(Art::Objekt); }
    bool Key(const char* s, rapidjson::SizeType laenge, bool) {
        if (!gueltig(s, laenge)) return false;
        stapel.back().schluessel.assign(s, laenge);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return schliesse(); }
    bool StartArray() { return oeffne(Art::Liste); }
    bool EndArray(rapidjson::SizeType) { return schliesse(); }
};

}  // namespace

// Members are handed out before the rest of the file is checked, so an error can still follow
// after je_glied has accepted some.
gemein::Resultat<Wert> lies_datei_zerlegt(std::FILE* datei, const Zerlegen& zerlegen,
                                          const std::function<gemein::Erfolg(Glied&)>& je_glied) {
    // A JSON text must not start with a byte-order mark.
    const int erstes = std::fgetc(datei);
    // No JSON value begins with the byte 0xEF, so the first byte of the mark is enough to decide.
    if (erstes == 0xEF) return gemein::fehler("expected value");
    if (erstes != EOF) std::ungetc(erstes, datei);

    char puffer[65536];
    rapidjson::FileReadStream strom(datei, puffer, sizeof puffer);
    Bauer bauer(zerlegen, je_glied);
    rapidjson::Reader leser;
    // The iterative parser keeps its state off the call stack, so nesting does not deepen the
    // recursion; oeffne sets the depth limit.
    constexpr unsigned FLAGGEN = rapidjson::kParseIterativeFlag;
    const rapidjson::ParseResult ergebnis = leser.Parse<FLAGGEN>(strom, bauer);
    // The order matters: a failed read looks like the end of the input to the parser, and a stop
    // by Bauer like a plain termination, so the more exact causes are asked first.
    if (std::ferror(datei)) return gemein::fehler("read error");
    if (bauer.fehler) return gemein::fehler(std::move(*bauer.fehler));
    if (ergebnis.IsError()) return gemein::fehler(rapidjson::GetParseError_En(ergebnis.Code()));
    return std::move(bauer.wurzel);
}

}  // namespace jsonwert
