// Writing keywords, subject and note into a PDF as a proven incremental update.
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <fmt/format.h>

#include <limits>
#include <set>

#include "analyse/records_json.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "tags/info_woerterbuch.h"
#include "tags/nachtrag.h"
#include "tags/nebendatei.h"
#include "tags/pdf_zeichenkette.h"
#include "tags/pruefung.h"
#include "tags/tags.h"

namespace tags {

namespace {

gemein::Fehler text(const char* deutsch, const char* englisch) {
    return gemein::fehler(einstellungen::tr(deutsch, englisch));
}

gemein::Fehler text_mit(const char* deutsch, const char* englisch, const std::string& wert) {
    return gemein::fehler(fmt::format(fmt::runtime(einstellungen::tr(deutsch, englisch)), wert));
}

gemein::Fehler abgestuerzt() { return text("PDF-Bibliothek abgestürzt", "PDF library crashed"); }

// What is to be set; the bytes each string object is to hold.
struct Anhang {
    std::optional<std::string> schlagwoerter;
    std::optional<std::string> betreff;
    std::optional<std::string> vermerk;
};

// Everything taken from the earlier bytes while they are loaded.
struct Plan {
    Nachtrag nachtrag;
    Werte werte;  // the entries the new dictionary carries over
    std::size_t seiten = 0;
    std::set<std::string> warnungen;
};

std::string verbinde(const std::vector<std::string>& woerter) {
    std::string text;
    for (const std::string& w : woerter) {
        if (!text.empty()) text += "; ";
        text += w;
    }
    return text;
}

// Loads the earlier bytes and plans the revision.
gemein::Resultat<Plan> plane(std::string_view alt, const Anhang& anhang) {
    std::unique_ptr<QPDF> pdf;
    try {
        pdf = lade_ohne_reparatur(alt);
    } catch (const std::exception& e) {
        return text_mit("PDF nicht lesbar: {}", "PDF not readable: {}", e.what());
    } catch (...) {
        return abgestuerzt();
    }
    Plan plan;
    try {
        const auto verschluesselt = [] {
            return text("verschlüsseltes PDF – unverändert gelassen", "encrypted PDF – left unchanged");
        };
        if (pdf->getTrailer().hasKey("/Encrypt")) return verschluesselt();
        // A file whose last section cannot be found as its offsets say opens only after a repair.
        const auto abschnitt = letzter_abschnitt(alt);
        if (!abschnitt) return text_mit("PDF nicht lesbar: {}", "PDF not readable: {}", abschnitt.fehler());
        // qpdf hides an entry whose value is null or a missing object; any entry counts.
        if (hat_schluessel(alt, abschnitt->trailer_woerterbuch, "/Encrypt")) return verschluesselt();
        const int hoechste = hoechste_objektnummer(*pdf);
        if (hoechste >= std::numeric_limits<int>::max() - 2)
            return text_mit("speichern: {}", "saving: {}", "no object number left");
        InfoWoerterbuch info = info_woerterbuch(*pdf, alt, abschnitt->trailer_woerterbuch);
        const QPDFObjGen ziel = info.verweis ? *info.verweis : QPDFObjGen(hoechste + 1, 0);
        if (anhang.schlagwoerter) setze_eintrag(info.eintraege, "/Keywords", als_hex(*anhang.schlagwoerter));
        if (anhang.betreff) setze_eintrag(info.eintraege, "/Subject", als_hex(*anhang.betreff));
        if (anhang.vermerk) setze_eintrag(info.eintraege, "/Aktenlotse", als_hex(*anhang.vermerk));
        auto nachtrag = baue_nachtrag(*pdf, alt, *abschnitt, info.eintraege, ziel);
        if (!nachtrag) return text_mit("speichern: {}", "saving: {}", nachtrag.fehler());
        plan.nachtrag = std::move(*nachtrag);
        plan.werte = std::move(info.werte);
    } catch (const QPDFExc& e) {
        // Damage qpdf finds only when it resolves an object.
        return text_mit("PDF nicht lesbar: {}", "PDF not readable: {}", e.what());
    } catch (...) {
        return abgestuerzt();
    }
    try {
        plan.seiten = seitenzahl(*pdf);
        plan.warnungen = warnungen(*pdf);
    } catch (...) {
        return text("Original nicht lesbar", "Original not readable");
    }
    return plan;
}

}  // namespace

namespace {

gemein::Resultat<dateien::Geschrieben> schreibe(const std::filesystem::path& pfad,
                                                const std::vector<std::string>& schlagwoerter, const std::string& betreff,
                                                const std::optional<analyse::Ergebnis>& ergebnis) {
    std::vector<std::string> woerter;
    for (const std::string& w : schlagwoerter) {
        std::string getrimmt = gemein::trimme(w);
        if (!getrimmt.empty()) woerter.push_back(std::move(getrimmt));
    }
    Anhang anhang;
    if (ergebnis) {
        const analyse::Vermerk vermerk{1, analyse::PROGRAMM, *ergebnis};
        std::string json;
        analyse::schreibe_json(vermerk, json);
        anhang.vermerk = std::move(json);
    }
    if (woerter.empty() && !anhang.vermerk) return dateien::Geschrieben{};  // a subject alone never causes a write
    if (!woerter.empty()) anhang.schlagwoerter = pdf_text(verbinde(woerter));
    if (!betreff.empty()) anhang.betreff = pdf_text(betreff);

    // Room for the revision behind the bytes, so appending it copies nothing.
    const std::size_t platz = 64 * 1024 + 2 * (anhang.vermerk ? anhang.vermerk->size() : 0) +
                              2 * (anhang.schlagwoerter ? anhang.schlagwoerter->size() : 0) +
                              2 * (anhang.betreff ? anhang.betreff->size() : 0);
    auto gelesen = lies_ganz(pfad, platz);
    if (!gelesen) return gemein::fehler(gelesen.fehler());
    std::string& bytes = *gelesen;
    const std::size_t alt_groesse = bytes.size();

    auto plan = plane(bytes, anhang);
    if (!plan) return gemein::fehler(plan.fehler());

    // The earlier bytes stay where they are: the new bytes are the same buffer, extended.
    bytes += plan->nachtrag.bytes;
    if (bytes.size() <= alt_groesse)
        return text("Prüfung fehlgeschlagen: Original verändert", "Check failed: original changed");
    if (plan->seiten == 0)
        return text("PDF ohne lesbare Seiten – unverändert gelassen", "PDF without readable pages – left unchanged");

    const auto zurueck = lies_zurueck(bytes, plan->nachtrag, plan->warnungen);
    if (!zurueck) return text("Prüfung fehlgeschlagen: Ergebnis nicht lesbar", "Check failed: result not readable");
    // Stricter than presence: every entry written must read back byte for byte, and every other
    // entry must read as it did before.
    const auto uebrige = [&](Werte werte) {
        if (anhang.schlagwoerter) werte.erase("/Keywords");
        if (anhang.betreff) werte.erase("/Subject");
        if (anhang.vermerk) werte.erase("/Aktenlotse");
        return werte;
    };
    if (zurueck->seiten != plan->seiten || (anhang.schlagwoerter && zurueck->schlagwoerter != anhang.schlagwoerter) ||
        (anhang.betreff && zurueck->betreff != anhang.betreff) ||
        (anhang.vermerk && zurueck->vermerk != anhang.vermerk) || uebrige(plan->werte) != uebrige(zurueck->werte))
        return text("Prüfung fehlgeschlagen: Seiten, Schlagwörter oder Vermerk fehlen",
                    "Check failed: pages, keywords or note missing");

    return ersetze_ueber_nebendatei(pfad, bytes, alt_groesse);
}

}  // namespace

gemein::Resultat<dateien::Geschrieben> schreibe_schlagwoerter_und_vermerk(
    const std::filesystem::path& pfad, const std::vector<std::string>& schlagwoerter, const std::string& betreff,
    const std::optional<analyse::Ergebnis>& ergebnis) {
    try {
        return schreibe(pfad, schlagwoerter, betreff, ergebnis);
    } catch (...) {
        // Nothing may end the job; the PDF itself is replaced only by the final rename.
        return abgestuerzt();
    }
}

}  // namespace tags
