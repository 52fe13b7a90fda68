/*
 * Composes the report files of a new archive as complete texts in memory and writes them into its
 * root. The plan's entries, the targets and the copy results are read in parallel by index, so
 * they have to come from the same run and in plan order. The functions here keep no state;
 * schreibe_berichte is the one that touches the disk and hands back failures instead of stopping.
 */
#include "archiv/bericht.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "archiv/chronik.h"
#include "dateien/neue_datei.h"
#include "dateien/pfadteile.h"
#include "gemein/csv.h"
#include "gemein/text.h"
#include "uebertragen/csv.h"
#include "uebertragen/pfade.h"

namespace archiv {

namespace {

std::string hinweis_fuer(const PlanEintrag& eintrag, const KopierErgebnis& ergebnis) {
    std::string text;
    switch (ergebnis.stand) {
        case KopierErgebnis::Kopiert:
            // The plan's hint and the note from copying may each be empty; trimming removes the
            // blank that is then left over. An empty hint with the note "ohne Schlagwörter (x)"
            // gives just that note.
            text = gemein::trimme(gemein::ohne_zeilenumbrueche(eintrag.hinweis + " " + ergebnis.text));
            break;
        // A failed entry shows the error alone; the hint from the plan is dropped.
        case KopierErgebnis::Fehler: text = gemein::ohne_zeilenumbrueche(ergebnis.text); break;
        case KopierErgebnis::Offen: break;
    }
    // Has to come last, because it depends on the first character of the finished text: a
    // spreadsheet would take a leading "=" for the start of a formula.
    return gemein::ohne_formel(std::move(text));
}

// These words are part of the file format that the transfer check reads back, so they are not
// translated with the interface language. Offen takes the return after the switch.
const char* status_fuer(const KopierErgebnis& ergebnis) {
    switch (ergebnis.stand) {
        case KopierErgebnis::Kopiert: return "kopiert";
        case KopierErgebnis::Fehler: return "FEHLER";
        case KopierErgebnis::Offen: break;
    }
    return "abgebrochen";
}

// The special folders and the chronicle, always listed after the planned folders.
constexpr std::pair<const char*, const char*> FESTE_BLOECKE[] = {
    {"_Unklar", "Inhalt nicht erkennbar oder Einordnung unsicher \u2013 bitte von Hand sichten."},
    {"_Sammelscans zur Durchsicht",
     "Eingescannte Sammelordner mit vielen verschiedenen Unterlagen \u2013 unangetastet."},
    {"_Nicht lesbar", "Dateien, die sich nicht lesen lie\u00dfen (besch\u00e4digt o. \u00c4.) \u2013 unter altem Namen."},
    {"_Doppelte Dateien", "Byte-genaue Kopien von Dateien, die schon einsortiert sind."},
    {"_Chronik.html", "Alle Dokumente quer durch alle Ordner, neueste zuerst, mit Suchfeld."},
};

constexpr const char* TIPP =
    "Tipp f\u00fcr den laufenden \u00dcberblick: im Dateimanager im obersten Ordner \u00fcber alle Unterordner suchen, "
    "nach Name absteigend sortieren und, wo der Dateimanager es anbietet, als gespeicherte Suche ablegen \u2013 das ist "
    "dann der allgemeine Schriftverkehr, immer aktuell.";

// Name, description indented by four blanks, then an empty line that separates it from the next
// block.
void block(std::string& text, std::string_view name, std::string_view beschreibung) {
    text += name;
    text += "\n    ";
    text += beschreibung;
    text += "\n\n";
}

}  // namespace

std::string bericht_text(const Plan& plan, const std::vector<std::filesystem::path>& ziele,
                         const std::vector<KopierErgebnis>& ergebnisse) {
    std::string text(gemein::CSV_BOM);
    text += "Neuer Pfad;Alter Pfad;Status;Hinweis\n";
    // The shortest list sets the number of rows, so no index runs past the end of another list;
    // entries beyond it get no row.
    const std::size_t n = std::min({plan.eintraege.size(), ziele.size(), ergebnisse.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const PlanEintrag& eintrag = plan.eintraege[i];
        const std::string neu = uebertragen::relativer_pfad(plan.ziel, ziele[i]);
        // A line break would split the row, and what follows it could pass for a row of its own:
        // it becomes a blank. Such an entry is refused before copying, so its row says FEHLER,
        // which the transfer check passes over: the altered path never names a file.
        text += uebertragen::csv_feld(gemein::ohne_zeilenumbrueche(neu));
        text += ';';
        // Line breaks are replaced first and the field is quoted afterwards, so one entry is
        // always one line of the file.
        text += uebertragen::csv_feld(gemein::ohne_zeilenumbrueche(eintrag.alter_pfad));
        text += ';';
        // Written without quoting, since the fixed status words contain no semicolon or quote.
        text += status_fuer(ergebnisse[i]);
        text += ';';
        text += uebertragen::csv_feld(hinweis_fuer(eintrag, ergebnisse[i]));
        text += '\n';
    }
    return text;
}

std::string struktur_text(const Plan& plan, const std::tm& jetzt) {
    // The format needs 16 characters for a four-digit year, as in "05.03.2026 14:07", plus the
    // closing zero, so 32 bytes are ample.
    char zeit[32] = {};
    std::strftime(zeit, sizeof zeit, "%d.%m.%Y %H:%M", &jetzt);
    // The first line names the old archive for the transfer screen; a line break must not cut it short.
    std::string text = "Neu geordnet aus: " + gemein::ohne_zeilenumbrueche(dateien::pfadtext(plan.quelle)) + "\n";
    text += fmt::format("am {}\n\n", zeit);
    // Planned folders keep the order of the plan. The fixed blocks follow whether or not this run
    // put anything into them.
    for (const PlanOrdner& ordner : plan.ordner) block(text, ordner.pfad, ordner.beschreibung);
    for (const auto& [name, beschreibung] : FESTE_BLOECKE) block(text, name, beschreibung);
    text += TIPP;
    text += '\n';
    return text;
}

std::vector<Berichtsfehler> schreibe_berichte(const Plan& plan, const std::vector<std::filesystem::path>& ziele,
                                              const std::vector<KopierErgebnis>& ergebnisse, const std::tm& jetzt) {
    // All three texts are finished before the first one is written, so an exception while
    // composing leaves none of the files behind.
    const std::pair<const char*, std::string> berichte[] = {
        {BERICHT_DATEI, bericht_text(plan, ziele, ergebnisse)},
        {CHRONIK_DATEI, chronik_html(chronik_dateien(plan.eintraege, ergebnisse, ziele, plan.ziel))},
        {STRUKTUR_DATEI, struktur_text(plan, jetzt)},
    };
    std::vector<Berichtsfehler> fehler;
    for (const auto& [name, inhalt] : berichte)
        if (auto geschrieben = dateien::schreibe_neue_datei(plan.ziel / name, inhalt); !geschrieben)
            fehler.push_back({name, geschrieben.fehler()});
    // Empty means that every report file was written.
    return fehler;
}

}  // namespace archiv
