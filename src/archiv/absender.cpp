/*
 * Asks Claude once for a mapping from sender spellings to short forms and writes the answer back
 * into the documents. The senders are counted under a normalised key, listed one per line in the
 * prompt, and the answer comes back as JSON that is reduced to a map from key to short form.
 * Counting and writing back build the key with the same function, so an entry the answer repeats
 * unchanged finds its documents again. A failed request or an unusable answer leaves the documents
 * untouched.
 */
#include "archiv/absender.h"

#include <fmt/format.h>

#include "archiv/melde.h"
#include "archiv/planungsanfrage.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace archiv {

using einstellungen::tr;

const std::string_view ABSENDER_VORLAGE =
    "Hier sind alle Absender-Bezeichnungen aus einem privaten Dokumentenarchiv. Dieselbe Organisation ist oft "
    "unterschiedlich geschrieben, etwa „Brunnhuber Fliesen\", „BRUNNHUBER FLIESEN\" und „Brunnhuber Fliesen- und "
    "Natursteinhandel GmbH & Co. KG\". Ordne jeder Bezeichnung die eine einheitliche Kurzform zu, nach den "
    "Absender-Regeln. Verschiedene Organisationen dürfen NICHT zusammengelegt werden. Jede Bezeichnung genau "
    "einmal unter „alt\" aufführen.\n"
    "\n"
    "{}";

const nlohmann::json ABSENDER_SCHEMA =
    listen_schema("zuordnung", objekt_schema({{"alt", {{"type", "string"}}}, {"neu", {{"type", "string"}}}}));

namespace {

inline constexpr std::size_t MINDEST_ABSENDER = 2;

}  // namespace

std::string absenderschluessel(std::string_view absender) { return zeilenfeld(gemein::trimme(absender)); }

Absenderzahlen zaehle_absender(const std::vector<Dokument>& dokumente) {
    Absenderzahlen zahlen;
    for (const Dokument& d : dokumente) {
        std::string schluessel = absenderschluessel(d.info.absender);
        // Documents without a sender are left out, so they neither put a blank line in the list
        // nor count towards MINDEST_ABSENDER.
        if (!schluessel.empty()) ++zahlen[std::move(schluessel)];
    }
    return zahlen;
}

// The separator goes before each line but the first, so the text has no trailing line break: {"A":
// 2, "B": 1} gives "A (2×)", a line break, then "B (1×)".
std::string absenderliste(const Absenderzahlen& zahlen) {
    std::string liste;
    for (const auto& [absender, n] : zahlen) {
        if (!liste.empty()) liste += '\n';
        liste += fmt::format("{} ({}×)", absender, n);
    }
    return liste;
}

Absenderkarte lies_absender_zuordnung(const nlohmann::json& elemente) {
    Absenderkarte karte;
    // Anything but an array gives an empty map, which the caller takes as "change nothing".
    if (!elemente.is_array()) return karte;
    for (const auto& e : elemente) {
        if (!e.is_object()) continue;
        const auto alt = e.find("alt");
        const auto neu = e.find("neu");
        // The type checks must come before get_ref below, which throws when the value is no
        // string.
        if (alt == e.end() || !alt->is_string() || neu == e.end() || !neu->is_string()) continue;
        std::string von = gemein::trimme(alt->get_ref<const std::string&>());
        std::string nach = gemein::trimme(neu->get_ref<const std::string&>());
        // A blank "alt" names no sender of the list; it must not hand a sender to documents without one.
        if (von.empty() || nach.empty()) continue;
        karte[std::move(von)] = std::move(nach);
    }
    return karte;
}

void vereinheitliche_absender(std::vector<Dokument>& dokumente, const Settings& settings, const job::Absender& an) {
    const Absenderzahlen zahlen = zaehle_absender(dokumente);
    // Counts different keys, not documents: ten documents with one spelling send no request.
    if (zahlen.size() < MINDEST_ABSENDER) return;
    melde(an, tr("Vereinheitlichen", "Unifying"),
          fmt::format(fmt::runtime(tr("{} verschiedene Absender", "{} different senders")), zahlen.size()));

    // The template is the format string and the list only an argument, so braces inside a sender's
    // name are not read as placeholders.
    const auto antwort =
        frage_planung(settings, fmt::format(fmt::runtime(ABSENDER_VORLAGE), absenderliste(zahlen)), ABSENDER_SCHEMA);
    if (!antwort) {
        job::sende_zeile(an, tr("Absender vereinheitlichen", "Unify senders"), antwort.fehler(), job::ProtokollArt::Fehler);
        return;
    }
    if (!antwort->is_object()) return;
    const auto paare = antwort->find("zuordnung");
    if (paare == antwort->end()) return;
    const Absenderkarte karte = lies_absender_zuordnung(*paare);
    if (karte.empty()) return;
    for (Dokument& d : dokumente) {
        const std::string schluessel = absenderschluessel(d.info.absender);
        if (schluessel.empty()) continue;
        // The match is exact. A sender the answer leaves out or spells differently under "alt"
        // keeps its text.
        if (const auto treffer = karte.find(schluessel); treffer != karte.end()) d.info.absender = treffer->second;
    }
}

}  // namespace archiv
