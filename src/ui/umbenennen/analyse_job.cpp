/*
 * Gathers the chosen documents, puts one waiting row per document into the shared list and lets a
 * worker pool replace those rows with results. Each worker builds its new row without holding the
 * list's lock and takes the lock only to swap the row in, so slow analyses do not block the
 * screen. Rows are looked up again by index and path at each write, because the list may have
 * changed meanwhile. Once the pool is done, rows still waiting are marked first and counted
 * second, since the summary relies on every row having its final state.
 */
#include "ui/umbenennen/analyse_job.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "analyse/analysiere_datei.h"
#include "analyse/gedaechtnis.h"
#include "analyse/neuer_name.h"
#include "claude/http.h"
#include "dateien/dateiname.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "job/pool.h"
#include "ui/umbenennen/dokumente.h"
#include "ui/umbenennen/zeile_finden.h"

namespace ui::umbenennen {

namespace {

// Label of a row whose result was reused from the PDF's note or the memory.
inline constexpr const char* WEG_SCHON_BEKANNT = "schon bekannt \u2013 keine Anfrage";

// Lower case because the screen appends it to a phrase: "nicht analysiert – abgebrochen". Looked
// up at each call, so it follows the language set at that time.
std::string abgebrochen_text() { return einstellungen::tr("abgebrochen", "cancelled"); }

// Logs the failure and builds the row for it. The text is passed to the log before it is moved
// into the row; the other way round the log line could be empty.
Vorschlag fehlerzeile(const Analyseauftrag& a, std::size_t i, std::string text) {
    job::sende_zeile(a.an, dateien::dateiname(a.dokumente[i]), text, job::ProtokollArt::Fehler);
    Vorschlag zeile;
    zeile.stand = Analysefehler{std::move(text)};
    zeile.uebernehmen = false;
    return zeile;
}

// The row's new content (its path is set when it is written).
Vorschlag analysiere_zeile(const Analyseauftrag& a, std::size_t i) {
    const std::filesystem::path& pfad = a.dokumente[i];
    std::string md5;
    // The checksum is needed only to look for a known result. If the file cannot be hashed, md5
    // stays empty and the analysis still runs.
    if (a.bekannte_uebernehmen)
        if (auto summe = dateien::md5_datei(pfad)) md5 = std::move(*summe);

    // Receives the cancel flag itself, not its present value, so that a cancel can also take
    // effect while this call is running.
    auto analyse = analyse::analysiere_datei(pfad, md5, a.settings, a.texterkennung, a.bekannte_uebernehmen,
                                             a.nur_name, "", &a.abbrechen);
    Vorschlag zeile;
    if (!analyse) {
        // A request stopped by the cancel is no failure of the document: it was not analysed. A
        // failure of its own (an unreadable file) stays one, also when the cancel came meanwhile.
        if (a.abbrechen.load() && analyse.fehler() == claude::abbruchtext()) {
            zeile.stand = NichtAnalysiert{abgebrochen_text()};
            zeile.uebernehmen = false;
            return zeile;
        }
        return fehlerzeile(a, i, analyse.fehler());
    }
    // A reference into `analyse`, moved from further down: whatever the row takes from the result
    // must be read before that move.
    analyse::Ergebnis& ergebnis = analyse->ergebnis;
    if (!ergebnis.info.erkennbar) {
        zeile.weg = ergebnis.weg;
        zeile.stand = NichtErkennbar{a.texterkennung == inhalt::Texterkennung::Nie
                                         ? einstellungen::tr("keine brauchbare Textebene, OCR ist aus",
                                                             "no usable text layer, OCR is off")
                                         : einstellungen::tr("Inhalt nicht lesbar", "content not readable")};
        zeile.uebernehmen = false;
        return zeile;
    }
    zeile.name = analyse::neuer_name(ergebnis.info, ergebnis.seiten);
    // Joined with the separator that naechstes_schlagwort splits at when the row is applied:
    // "Rechnung" and "Strom" become "Rechnung; Strom", which the user can edit as one text.
    zeile.schlagwoerter = fmt::format("{}", fmt::join(ergebnis.info.schlagwoerter, "; "));
    zeile.zusammenfassung = ergebnis.info.zusammenfassung;
    // Only the row's label changes for a reused result; the stored result keeps the way it was
    // first obtained.
    zeile.weg = analyse->wiederverwendet ? std::string(WEG_SCHON_BEKANNT) : ergebnis.weg;
    zeile.ergebnis = std::move(ergebnis);
    zeile.stand = Bereit{};
    zeile.uebernehmen = true;
    return zeile;
}

void schreibe_zeile(const Vorschlagsliste& vorschlaege, std::size_t i, const std::filesystem::path& pfad,
                    Vorschlag neu) {
    std::lock_guard<std::mutex> g(vorschlaege->sperre);
    // The pointer is good only while the lock is held, as the list may be cleared or replaced
    // afterwards.
    Vorschlag* zeile = finde_zeile(vorschlaege->wert, i, pfad);
    if (zeile == nullptr) return;  // the row is gone: the result belongs to no row
    // The new row comes without a path, so it takes over the one in the list before it overwrites
    // that row.
    neu.pfad = zeile->pfad;
    *zeile = std::move(neu);
}

// After the pool: rows still waiting were never taken by a worker.
void markiere_unerreichte(const Vorschlagsliste& vorschlaege, const std::vector<std::filesystem::path>& dokumente) {
    std::lock_guard<std::mutex> g(vorschlaege->sperre);
    for (std::size_t i = 0; i < dokumente.size(); ++i) {
        Vorschlag* zeile = finde_zeile(vorschlaege->wert, i, dokumente[i]);
        // Only Offen is touched: results and errors the workers wrote before a cancel stay as they
        // are.
        if (zeile == nullptr || !std::holds_alternative<Offen>(zeile->stand)) continue;
        zeile->stand = NichtAnalysiert{abgebrochen_text()};
        zeile->uebernehmen = false;
    }
}

// The summary over the rows, failed when every analysed document failed.
void sende_zusammenfassung(const job::Absender& an, const Vorschlagsliste& vorschlaege) {
    std::size_t bereit = 0, alle = 0, fehler = 0, ausgelassen = 0;
    {
        // Held for the counting only and released before the message is sent.
        std::lock_guard<std::mutex> g(vorschlaege->sperre);
        alle = vorschlaege->wert.size();
        for (const Vorschlag& zeile : vorschlaege->wert) {
            if (std::holds_alternative<Bereit>(zeile.stand)) ++bereit;
            else if (std::holds_alternative<Analysefehler>(zeile.stand)) ++fehler;
            else if (std::holds_alternative<NichtAnalysiert>(zeile.stand)) ++ausgelassen;
        }
    }
    // NichtErkennbar has no counter of its own and so counts as handled, not as failed. With 10
    // rows, of which 6 are Bereit, 1 NichtErkennbar, 2 Analysefehler and 1 NichtAnalysiert, the
    // text says 6 of 10 and the outcome is taken from 7 handled, 2 failed, incomplete. A row has
    // one state, so the subtraction cannot fall below zero.
    job::sende_fertig(
        an,
        fmt::format(fmt::runtime(einstellungen::tr("{} von {} mit Vorschlag \u2013 bitte pr\u00fcfen und \u00fcbernehmen",
                                                   "{} of {} with a suggestion \u2013 please check and apply")),
                    bereit, alle),
        job::ausgang_nach(alle - fehler - ausgelassen, fehler, ausgelassen > 0));
}

}  // namespace

void analysiere_auswahl(const job::Absender& an, const std::atomic<bool>& abbrechen, const Dokumentauswahl& auswahl,
                        const Settings& settings, bool bekannte_uebernehmen, bool nur_name,
                        inhalt::Texterkennung texterkennung, const Vorschlagsliste& vorschlaege) {
    auto gefunden = sammle_dokumente(auswahl.ordner, auswahl.dateien, auswahl.unterordner, auswahl.nur_frische);
    // Checked before the result is looked at, so that a cancel during the listing is reported as
    // such and not as "nothing to analyse". The old rows are still in place here.
    if (abbrechen.load()) {
        job::sende_fertig(an, einstellungen::tr("Abgebrochen", "Cancelled"), job::Ausgang::Warnung);
        return;
    }
    if (const auto* nichts = std::get_if<NichtsZuAnalysieren>(&gefunden)) {
        job::sende_fehlschlag(an, nichts->meldung);
        return;
    }
    // Refers into `gefunden`, which lives until the analysis below has returned.
    const auto& dokumente = std::get<std::vector<std::filesystem::path>>(gefunden);
    {
        // The rows are built before the lock is taken; the screen waits only for the exchange.
        // Their order is that of the documents, which makes row i belong to document i.
        std::vector<Vorschlag> zeilen;
        zeilen.reserve(dokumente.size());
        for (const auto& pfad : dokumente) zeilen.push_back(neuer_vorschlag(pfad));
        std::lock_guard<std::mutex> g(vorschlaege->sperre);
        vorschlaege->wert = std::move(zeilen);
    }
    analysiere_dokumente(an, abbrechen, dokumente, settings, bekannte_uebernehmen, nur_name, texterkennung,
                         vorschlaege);
}

void analysiere_dokumente(const job::Absender& an, const std::atomic<bool>& abbrechen,
                          const std::vector<std::filesystem::path>& dokumente, const Settings& settings,
                          bool bekannte_uebernehmen, bool nur_name, inhalt::Texterkennung texterkennung,
                          const Vorschlagsliste& vorschlaege) {
    job::sende_gesamt(an, dokumente.size());
    // Holds references only, among them to this function's parameters, and is shared unchanged by
    // all workers; it must outlive the pool run.
    const Analyseauftrag auftrag{an,       abbrechen, dokumente,     settings, bekannte_uebernehmen,
                                 nur_name, texterkennung, vorschlaege};
    job::verteile(
        dokumente.size(), job::anfrage_arbeiter(settings.parallel), abbrechen, an,
        [&](std::size_t i) { analysiere_naechste(auftrag, i); },
        [&](std::size_t i) { return dateien::dateiname(dokumente[i]); });
    // Runs after a cancel too, so the results of documents already finished are kept for the next
    // run.
    analyse::sichere_gedaechtnis();
    markiere_unerreichte(vorschlaege, dokumente);
    sende_zusammenfassung(an, vorschlaege);
}

void analysiere_naechste(const Analyseauftrag& auftrag, std::size_t i) {
    Vorschlag neu;
    // An exception becomes an error row of this one document. Every way through ends at the write
    // below, so a document a worker took does not stay Offen.
    try {
        neu = analysiere_zeile(auftrag, i);
    } catch (const std::exception& e) {
        neu = fehlerzeile(auftrag, i, e.what());
    } catch (...) {
        neu = fehlerzeile(auftrag, i, einstellungen::tr("unbekannter Fehler", "unknown error"));
    }
    schreibe_zeile(auftrag.vorschlaege, i, auftrag.dokumente[i], std::move(neu));
}

}  // namespace ui::umbenennen
