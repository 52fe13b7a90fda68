/*
 * Builds the user message for one document, sends it with the system prompt and the JSON schema,
 * and turns the answer into an Info. The content blocks go first and a closing text with name,
 * folder and page count goes last. The answer passes through two readers, from JSON to Wert and
 * from Wert to Info, and a failure in either is reported as an incomplete response, while errors
 * of the request itself pass through untouched.
 */
#include "analyse/frage_claude.h"

#include <fmt/format.h>

#include <variant>

#include "analyse/records_json.h"
#include "claude/client.h"
#include "claude/systemprompt.h"
#include "dateien/dateiname.h"
#include "dateien/muster.h"
#include "einstellungen/sprache.h"
#include "jsonwert/wert.h"

namespace analyse {

namespace {

// Has to equal the number of properties in the schema below and of the fields lies_info reads;
// lies_antwort cuts longer arrays to this length.
inline constexpr std::size_t INFO_FELDER = 10;

// A field stands in two places, under "properties" and under "required". With additionalProperties
// false, a new field of Info has to be added to both before Claude may return it.
nlohmann::json baue_schema() {
    const nlohmann::json text = {{"type", "string"}};
    const nlohmann::json liste = {{"type", "array"}, {"items", {{"type", "string"}}}};
    const nlohmann::json ja_nein = {{"type", "boolean"}};
    return {
        {"type", "object"},
        {"properties",
         {
             {"erkennbar", ja_nein},
             {"datum", text},
             {"art", text},
             {"thema", text},
             {"absender", text},
             {"personen", liste},
             {"schlagwoerter", liste},
             {"zusammenfassung", text},
             {"sammelscan", ja_nein},
             {"sicherheit", {{"type", "string"}, {"enum", {"hoch", "mittel", "niedrig"}}}},
         }},
        {"required",
         {"erkennbar", "datum", "art", "thema", "absender", "personen", "schlagwoerter", "zusammenfassung",
          "sammelscan", "sicherheit"}},
        {"additionalProperties", false},
    };
}

// Works on a copy, so the Inhalt keeps its plain text and can be used for another request without
// a doubled heading.
claude::Inhaltsblock als_nachrichtenblock(const claude::Inhaltsblock& block) {
    if (const auto* text = std::get_if<claude::Inhaltsblock::Text>(&block.wert))
        return {claude::Inhaltsblock::Text{"Inhalt des Dokuments:\n" + text->text}};
    return block;
}

// For a file "a.pdf" in folder "Steuer" with 3 pages this gives the lines "Bisheriger Dateiname:
// a.pdf", "Bisheriger Ablageort: Steuer" and "Seitenzahl: 3". Unknown parts leave out their whole
// line. The request to split the name into its parts is added only when nothing is readable and
// the name already matches the pattern.
std::string schlusstext(const std::string& dateiname, const inhalt::Inhalt& inhalt, const std::string& ablageort) {
    std::string text = "Bisheriger Dateiname: " + dateiname;
    if (!ablageort.empty()) text += "\nBisheriger Ablageort: " + ablageort;
    if (inhalt.seiten) text += fmt::format("\nSeitenzahl: {}", *inhalt.seiten);
    if (inhalt.nichts_lesbar) {
        text += "\nVom Inhalt ist nichts lesbar \u2013 nur Name und Ablageort stehen zur Verf\u00fcgung.";
        if (dateien::trifft(dateien::datum_muster(), dateiname))
            text +=
                "\nDer Dateiname folgt bereits dem Schema \u201eJJJJ-MM-TT Art Thema Absender Personen\" \u2013 "
                "zerlege ihn in die Bausteine, ohne etwas zu erfinden. erkennbar: true.";
    }
    return text;
}

// The format string is chosen by language at run time, hence fmt::runtime; both versions need
// exactly one placeholder.
gemein::Fehler unvollstaendig(const std::string& grund) {
    return gemein::fehler(
        fmt::format(fmt::runtime(einstellungen::tr("Antwort unvollständig: {}", "Response incomplete: {}")), grund));
}

// The ten fields come first, so a faulty one among them is named before the surplus.
gemein::Resultat<Info> lies_antwort(jsonwert::Wert wert) {
    // An answer of 12 elements is cut to 10 and read; if those are in order, the error still names
    // the original length 12. The length is therefore taken before the resize.
    const std::size_t laenge = wert.liste.size();
    const bool zu_lang = wert.art == jsonwert::Art::Liste && laenge > INFO_FELDER;
    if (zu_lang) wert.liste.resize(INFO_FELDER);
    gemein::Resultat<Info> info = lies_info(wert);
    if (!info) return unvollstaendig(info.fehler());
    if (zu_lang) return unvollstaendig(fmt::format("invalid length {}, expected fewer elements in array", laenge));
    return info;
}

}  // namespace

const nlohmann::json INFO_SCHEMA = baue_schema();

std::vector<claude::Inhaltsblock> nachrichtenbloecke(const std::string& dateiname, const inhalt::Inhalt& inhalt,
                                                     const std::string& ablageort) {
    std::vector<claude::Inhaltsblock> bloecke;
    // One more than the content has, for the closing text.
    bloecke.reserve(inhalt.bloecke.size() + 1);
    for (const claude::Inhaltsblock& block : inhalt.bloecke) bloecke.push_back(als_nachrichtenblock(block));
    bloecke.push_back({claude::Inhaltsblock::Text{schlusstext(dateiname, inhalt, ablageort)}});
    return bloecke;
}

gemein::Resultat<Info> frage_claude(const std::filesystem::path& pfad, const Settings& settings,
                                    const inhalt::Inhalt& inhalt, const std::string& ablageort,
                                    const std::atomic<bool>* abbruch) {
    const std::vector<claude::Inhaltsblock> bloecke = nachrichtenbloecke(dateien::dateiname(pfad), inhalt, ablageort);
    const std::string system = claude::systemprompt(settings);
    gemein::Resultat<nlohmann::json> antwort = claude::sende_anfrage(settings, system, bloecke, INFO_SCHEMA, abbruch);
    if (!antwort) return antwort.fehlerwert();

    gemein::Resultat<jsonwert::Wert> wert = jsonwert::von_json(*antwort);
    if (!wert) return unvollstaendig(wert.fehler());
    return lies_antwort(std::move(*wert));
}

}  // namespace analyse
