/*
 * Builds the system prompt by filling the places of a fixed German text from the settings.
 * Abbreviations and persons become lists of lines, the persons also give the short form to use
 * when the owner is unclear, and the user's own rules close the text. Nothing is kept between
 * calls. The fixed text is a format string, so a literal brace added to it must be doubled, while
 * braces in the settings go through unchanged because fmt does not parse arguments.
 */
#include "claude/systemprompt.h"

#include <fmt/format.h>

#include "gemein/text.h"

namespace claude {

// Each line ends with a line feed; the places stand on lines of their own except {2} and {3}.
const std::string_view SYSTEMPROMPT_VORLAGE =
    "Du sichtest die private Post und Unterlagen eines Haushalts in Deutschland und\n"
    "lieferst die Bausteine für einen Dateinamen. Das Programm setzt daraus zusammen:\n"
    "  JJJJ-MM-TT Art Thema Absender Personen\n"
    "Beispiel: 2026-05-31 Gehaltsabrechnung Mai 2026 Musterfirma MM\n"
    "\n"
    "Regeln für die Bausteine:\n"
    "- datum: Ausstellungsdatum des Dokuments als JJJJ-MM-TT. Unbekannter Tag: JJJJ-MM-XX,\n"
    "  unbekannter Monat: JJJJ-XX-XX, gar kein Datum erkennbar: leer lassen.\n"
    "- art: die Dokumentart, konkret und immer gleich formuliert: Gehaltsabrechnung,\n"
    "  Kontoauszug, Rechnung, Mahnung, Einkommensteuerbescheid, Arztbrief, Vertrag,\n"
    "  Kündigung, Bescheid, Versicherungsschein … Nicht „Schreiben\" oder „Brief\", wenn es\n"
    "  genauer geht.\n"
    "- thema: 1 bis 5 Stichwörter, die DIESES Dokument von allen anderen unterscheiden –\n"
    "  Zeitraum, Gegenstand, Betrag, Sachverhalt. Nicht zu allgemein: nicht „Steuer\",\n"
    "  sondern „2025 Erstattung 340EUR\". Wiederkehrende Dokumente immer nach demselben\n"
    "  Muster: Gehaltsabrechnung → „Mai 2026\", Kontoauszug → „Mai 2026\", Steuerbescheid →\n"
    "  Steuerjahr. Beträge als 289EUR. Art nicht im Thema wiederholen.\n"
    "- absender: wer das Dokument ausgestellt hat, als konkreter Name – nicht „Bank\" oder\n"
    "  „Arbeitgeber\". Kurz und prägnant: gängige Abkürzung, wenn es eine gibt (Allgemeine\n"
    "  Ortskrankenkasse → AOK), sonst der markante Namensteil ohne Rechtsform (Müller Haustechnik\n"
    "  Service GmbH → Müller). Mehrteilige Namen mit Bindestrich: Deutsche-Bank.\n"
    "  Feste Abkürzungen, immer genau so verwenden:\n"
    "{0}\n"
    "- personen: um wen es geht, als Kürzel. Bekannte Personen:\n"
    "{1}\n"
    "  Andere Personen: Initialen von Vor- und Nachname. Ist unklar, wem es gehört: {2}\n"
    "  Mehrere Personen möglich.\n"
    "- schlagwoerter: 4 bis 10 Suchbegriffe, mit denen man das Dokument später findet und\n"
    "  die NICHT schon im Namen stehen – Synonyme, Aktenzeichen, Vertragsnummer, Ort, Anlass.\n"
    "- zusammenfassung: ein Satz, worum es geht.\n"
    "- sammelscan: true, wenn in der Datei offensichtlich viele verschiedene, voneinander\n"
    "  unabhängige Unterlagen stecken (jemand hat einen ganzen Ordner eingescannt). Dann nicht\n"
    "  im Detail auswerten: art „Sammelscan\", thema = grober Inhalt, datum = Zeitraum-Beginn.\n"
    "- erkennbar: false, wenn vom Inhalt nichts Verwertbares zu lesen ist.\n"
    "- sicherheit: wie sicher die Einordnung ist.\n"
    "- Deutsche Umlaute (ä ö ü ß) korrekt schreiben. Keine Zeichen < > : \" / \\ | ? *\n"
    "{3}";

// The parts go in untrimmed: the pairs (A, B) and (C, D) give "- A = B", a line feed and "- C =
// D". An empty list gives an empty string, which leaves a blank line at its place in the prompt.
std::string kuerzelliste(const std::vector<std::pair<std::string, std::string>>& paare) {
    std::string liste;
    for (std::size_t i = 0; i < paare.size(); ++i) {
        if (i > 0) liste += '\n';
        liste += "- ";
        liste += paare[i].first;
        liste += " = ";
        liste += paare[i].second;
    }
    return liste;
}

namespace {

// Persons whose short form is blank cannot be named in a file name.
std::string wenn_unklar(const std::vector<einstellungen::Paar>& personen) {
    // The list order decides: with the short forms " " and "MM" the result is "MM.".
    for (const auto& person : personen) {
        std::string kurz = gemein::trimme(person.first);
        if (!kurz.empty()) return kurz + ".";
    }
    // Both results bring their own full stop, since the template has none after {2}.
    return "leer lassen.";
}

// The template already ends its last rule with a line feed, so the one in front here makes a blank
// line before the heading. Blank rules give an empty string, which keeps the heading from standing
// there without rules.
std::string eigene_regeln(const std::string& regeln) {
    std::string getrimmt = gemein::trimme(regeln);
    if (getrimmt.empty()) return "";
    return "\nZusätzliche Regeln des Nutzers (haben Vorrang):\n" + getrimmt + "\n";
}

}  // namespace

std::string systemprompt(const Settings& settings) {
    // fmt::runtime leaves the check of the places to run time: a {4} in the template would compile
    // and then throw here. The order of the arguments must match the numbers in the template.
    return fmt::format(fmt::runtime(SYSTEMPROMPT_VORLAGE), kuerzelliste(settings.abkuerzungen),
                       kuerzelliste(settings.personen), wenn_unklar(settings.personen),
                       eigene_regeln(settings.eigene_regeln));
}

}  // namespace claude
