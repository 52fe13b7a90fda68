/*
 * Turns the analysed documents into one prompt and Claude's answer into the folder list of the
 * plan. entwirf_struktur leads through it: struktur_prompt joins the rules, a table of
 * counterparts and the document rows, frage_planung sends them, and lies_struktur checks,
 * completes, sorts and thins out the folders. Unusable elements are dropped one by one; only an
 * answer that leaves no folder at all is an error.
 */
#include "archiv/struktur.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "archiv/ordnerpfad.h"
#include "archiv/planungsanfrage.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace archiv {

// The assignment prompt contains this text too, so a change affects both stages. The limit of 8
// areas is a request to Claude only; lies_struktur does not count them. Level 2 refers to the
// short names "from the list", which is the table made by gegenueber_tabelle.
const std::string_view STRUKTURREGELN =
    "So ist das neue Archiv aufgebaut – für eine Privatperson, die alles scannt, und so, dass man von Hand "
    "schnell findet, was man sucht:\n"
    "\n"
    "Ebene 1 – Lebensbereiche, zweistellig nummeriert, höchstens 8. Nimm nur Bereiche, für die es genug "
    "Dokumente gibt. Typisch (Namen gern so übernehmen):\n"
    "  01 Gesundheit – Ärzte, Kliniken, Therapien, Befunde, Krankenkasse, Kostenzusagen, Hilfsmittel, Pflege\n"
    "  02 Recht & Gerichte – Gerichtsverfahren, Anwälte, Urteile, Beschlüsse, Widersprüche mit Klage\n"
    "  03 Behörden & Sozialleistungen – Rentenversicherung, Versorgungsamt, Jobcenter, Bezirksamt, Bescheide\n"
    "  04 Steuern – Finanzamt, Steuerbescheide, Erklärungen, Belege fürs Finanzamt\n"
    "  05 Arbeit & Einkommen – Arbeitgeber, Gehaltsabrechnungen, Verträge, Zeugnisse, Rente\n"
    "  06 Geld & Versicherungen – Banken, Kontoauszüge, Kredite, Versicherungen\n"
    "  07 Wohnen & Verträge – Vermieter, Nebenkosten, Strom, Telefon, Abos, Rechnungen, Einkäufe, Garantien\n"
    "  08 Persönliches – Urkunden, Ausweise, Zeugnisse, Fahrzeug, Privates\n"
    "Ebene 2 – ein Ordner je Gegenüber (Absender bzw. Empfänger), benannt exakt mit dessen Kurznamen aus der "
    "Liste. Darin liegt der GESAMTE Schriftverkehr mit dieser Stelle, hin und zurück; da die Dateinamen mit dem "
    "Datum beginnen, steht alles in zeitlicher Reihenfolge. Nur Gegenüber mit mindestens 5 Dokumenten bekommen "
    "einen Ordner; Einzelstücke liegen direkt im Bereichsordner, der Dateiname nennt ja den Absender.\n"
    "Ausnahme Recht: Dort ein Ordner je Verfahren statt je Gericht, z. B. „Klage Krankenkasse Kostenübernahme "
    "S 12 KR 345-24\" o. ä., denn Gericht, Anwalt und Gegenseite gehören zu einem Fall. Ist das Verfahren nicht "
    "erkennbar, nach Gericht.\n"
    "Ebene 3 – nur zwei feste Unterordner, und nur wenn sie sich wirklich lohnen (ab etwa 10 Stück und der "
    "Gegenüber hat deutlich mehr Dokumente):\n"
    "  „Bescheide & Verträge\" – was lange gilt und man immer wieder braucht: Bescheide, Bewilligungen, "
    "Kostenzusagen, Verträge, Policen, Urteile, Beschlüsse.\n"
    "  Eine Reihe gleichartiger Massendokumente, benannt nach der Reihe (z. B. „Gehaltsabrechnungen\", "
    "„Kontoauszüge\", „Arztrechnungen\").\n"
    "Nicht nach Personen trennen, nicht nach Jahren trennen, keine Ordner „Sonstiges\"/„Allgemein\".";

// Used as a format string at run time: a literal brace would have to be doubled, and the
// placeholder numbers must match the argument order in struktur_prompt. The rules and rows come in
// as arguments, so braces inside them do no harm.
const std::string_view STRUKTUR_VORLAGE =
    "Entwirf die Ordnerstruktur für dieses private Archiv mit {0} Dokumenten. Die alte Struktur ist unwichtig.\n"
    "\n"
    "{1}\n"
    "\n"
    "Gib jeden Ordner an, in den Dokumente kommen – die Bereichsordner selbst, jeden Gegenüber- bzw. "
    "Verfahrensordner und jeden Unterordner, Pfade vollständig mit „/\" getrennt. In die Beschreibung: was genau "
    "dort hineingehört (das ist die Regel für die spätere Zuordnung). Sonderordner ({2}, {3} …) NICHT aufführen.\n"
    "\n"
    "Gegenüber → Anzahl (häufigste Arten):\n"
    "{4}\n"
    "\n"
    "{5} (Absender | Art | Thema | Jahr | worum es geht):\n"
    "{6}";

// The two names must stay the same as those lies_struktur and lies_ordner look up, otherwise every
// answer would read as empty.
const nlohmann::json STRUKTUR_SCHEMA =
    listen_schema("ordner", objekt_schema({{"pfad", {{"type", "string"}}}, {"beschreibung", {{"type", "string"}}}}));

namespace {

inline constexpr std::size_t THEMA_ZEICHEN = 40;
inline constexpr std::size_t JAHR_ZEICHEN = 4;
inline constexpr std::size_t ZUSAMMENFASSUNG_ZEICHEN = 80;
inline constexpr std::size_t ARTEN_JE_GEGENUEBER = 6;

// The counts in `arten` add up to `anzahl`, as each document raises both by one.
struct Gegenueber {
    std::uint64_t anzahl = 0;
    std::map<std::string, std::uint64_t> arten;  // byte order, the tie-break of equal counts
};

// Stable by count, largest first, on top of the byte order of the map.
template <class Map, class Anzahl>
std::vector<const typename Map::value_type*> nach_anzahl(const Map& map, Anzahl anzahl) {
    // Holds pointers to the map's own elements, so the map must outlive the list and keep its
    // elements while the list is in use.
    std::vector<const typename Map::value_type*> liste;
    liste.reserve(map.size());
    for (const auto& e : map) liste.push_back(&e);
    std::stable_sort(liste.begin(), liste.end(), [&](auto* a, auto* b) { return anzahl(a->second) > anzahl(b->second); });
    return liste;
}

std::string dokumentzeile(const analyse::Info& info) {
    return fmt::format("{} | {} | {} | {} | {}", zeilenfeld(info.absender), zeilenfeld(info.art),
                       zeilenfeld(info.thema, THEMA_ZEICHEN), zeilenfeld(info.datum, JAHR_ZEICHEN),
                       zeilenfeld(info.zusammenfassung, ZUSAMMENFASSUNG_ZEICHEN));
}

// Without a slash, find returns npos and substr gives the whole path, so a first-level folder is
// its own first level.
std::string erste_ebene(const std::string& pfad) { return pfad.substr(0, pfad.find('/')); }

}  // namespace

std::string gegenueber_tabelle(const std::vector<Dokument>& dokumente) {
    std::map<std::string, Gegenueber> gegenueber;
    for (const Dokument& d : dokumente) {
        // The sender is the key exactly as the analysis gave it, so two spellings of one sender
        // make two rows.
        Gegenueber& g = gegenueber[d.info.absender];
        ++g.anzahl;
        ++g.arten[d.info.art];
    }
    std::string tabelle;
    for (const auto* g : nach_anzahl(gegenueber, [](const Gegenueber& g) { return g.anzahl; })) {
        std::string arten;
        std::size_t n = 0;
        for (const auto* art : nach_anzahl(g->second.arten, [](std::uint64_t a) { return a; })) {
            // Stops after six kinds, while the total of the row still counts them all. With 3
            // Rechnung, 5 Bescheid and 3 Brief the row ends in "→ 11 (Bescheid 5, Brief 3,
            // Rechnung 3)".
            if (n++ == ARTEN_JE_GEGENUEBER) break;
            if (!arten.empty()) arten += ", ";
            arten += fmt::format("{} {}", zeilenfeld(art->first), art->second);
        }
        if (!tabelle.empty()) tabelle += '\n';
        tabelle += fmt::format("{} → {} ({})", zeilenfeld(g->first), g->second.anzahl, arten);
    }
    return tabelle;
}

std::string struktur_prompt(const std::vector<Dokument>& dokumente) {
    const std::size_t n = dokumente.size();
    const bool stichprobe = n >= STICHPROBE_AB;
    // The step grows with the archive, so the sample stays at 1500 rows or fewer: 1500 documents
    // give step 2 and 750 rows, 2999 give step 2 and 1500 rows, 3000 give step 3 and 1000 rows.
    const std::size_t schritt = stichprobe ? n / STICHPROBE_AB + 1 : 1;
    std::string zeilen;
    for (std::size_t i = 0; i < n; i += schritt) {
        if (i > 0) zeilen += '\n';
        zeilen += dokumentzeile(dokumente[i].info);
    }
    // Number and table cover all documents even when the rows are a sample, so Claude still sees
    // the true counts per counterpart.
    return fmt::format(fmt::runtime(STRUKTUR_VORLAGE), n, STRUKTURREGELN, ORDNER_UNKLAR, ORDNER_SAMMELSCANS,
                       gegenueber_tabelle(dokumente), stichprobe ? "Stichprobe einzelner Dokumente" : "Alle Dokumente",
                       zeilen);
}

std::optional<PlanOrdner> lies_ordner(const nlohmann::json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto pfad = element.find("pfad");
    if (pfad == element.end() || !pfad->is_string()) return std::nullopt;
    const auto beschreibung = element.find("beschreibung");
    if (beschreibung == element.end() || !beschreibung->is_string()) return std::nullopt;
    std::string normal = ordnerpfad(pfad->get_ref<const std::string&>());
    // Checked on the normalised path. Names beginning with "_" are kept for the special folders,
    // which the prompt tells Claude not to list.
    if (normal.empty() || normal.front() == '_') return std::nullopt;
    return PlanOrdner{std::move(normal), beschreibung->get<std::string>()};
}

void sortiere_ordner(std::vector<PlanOrdner>& ordner) {
    std::vector<std::pair<std::string, PlanOrdner>> mit_schluessel;
    mit_schluessel.reserve(ordner.size());
    // The key is made once per folder instead of at every comparison. Moving `o` in the same call
    // is fine, because std::move only casts and the pair is built after klein has returned.
    for (PlanOrdner& o : ordner) mit_schluessel.emplace_back(gemein::klein(o.pfad), std::move(o));
    // A path comes before longer ones that begin with it, so a folder precedes its subfolders.
    // Stability keeps equal keys in the order proposed, which lies_struktur relies on.
    std::stable_sort(mit_schluessel.begin(), mit_schluessel.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < ordner.size(); ++i) ordner[i] = std::move(mit_schluessel[i].second);
}

std::vector<PlanOrdner> lies_struktur(const nlohmann::json& antwort) {
    std::vector<PlanOrdner> ordner;
    if (!antwort.is_object()) return ordner;
    const auto liste = antwort.find("ordner");
    if (liste == antwort.end() || !liste->is_array()) return ordner;
    for (const auto& element : *liste)
        if (auto o = lies_ordner(element)) ordner.push_back(std::move(*o));

    // Every first level is a folder of its own, also when Claude only named folders below it.
    for (std::size_t i = 0; i < ordner.size(); ++i) {
        // A copy, and the loop goes by index, because the push_back below may reallocate the
        // vector. An added folder is visited later and finds itself, so the loop ends. From "01
        // Gesundheit/Klinik" alone comes an added "01 Gesundheit".
        const std::string ebene = erste_ebene(ordner[i].pfad);
        const bool da = std::any_of(ordner.begin(), ordner.end(),
                                    [&](const PlanOrdner& o) { return gleich_ascii_klein(o.pfad, ebene); });
        if (!da) ordner.push_back(PlanOrdner{ebene, EINZELSCHREIBEN_BESCHREIBUNG});
    }

    // Must precede the loop below, which compares each folder only with the last one kept and
    // therefore needs equal paths grouped, the first proposal in front.
    sortiere_ordner(ordner);
    std::vector<PlanOrdner> einmal;
    einmal.reserve(ordner.size());
    for (PlanOrdner& o : ordner)
        if (einmal.empty() || !gleich_ascii_klein(einmal.back().pfad, o.pfad)) einmal.push_back(std::move(o));
    return einmal;
}

gemein::Resultat<std::vector<PlanOrdner>> entwirf_struktur(const std::vector<Dokument>& dokumente,
                                                           const Settings& settings) {
    auto antwort = frage_planung(settings, struktur_prompt(dokumente), STRUKTUR_SCHEMA);
    if (!antwort) return gemein::fehler(antwort.fehler());
    std::vector<PlanOrdner> ordner = lies_struktur(*antwort);
    // Covers an answer of the wrong shape as well as one whose folders were all dropped, so
    // callers can count on at least one folder.
    if (ordner.empty())
        return gemein::fehler(einstellungen::tr("Claude hat keine Ordnerstruktur geliefert.",
                                                "Claude did not return a folder structure."));
    return ordner;
}

}  // namespace archiv
