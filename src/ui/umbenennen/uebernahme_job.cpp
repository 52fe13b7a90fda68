/*
 * Applies the accepted suggestions: it copies them out of the shared list under the lock, then
 * works through the copies one by one without it. For each document the rename comes first, and
 * only when that succeeded follow the log entry, the PDF keywords and the memory, all using the
 * new path. The outcome is then written back to the row, found by its position and old path. After
 * the loop, also after a cancel, the changed folders are synced and the memory is saved before the
 * summary goes out.
 */
#include "ui/umbenennen/uebernahme_job.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstddef>
#include <mutex>
#include <utility>

#include "analyse/gedaechtnis.h"
#include "dateien/bereinige_name.h"
#include "dateien/dateiname.h"
#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/pfadteile.h"
#include "dateien/umbenennen.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "tags/nebendatei.h"
#include "tags/tags.h"
#include "uebertragen/pfade.h"
#include "ui/umbenennen/zeile_finden.h"
#include "verlauf/verlauf.h"

namespace ui::umbenennen {

namespace {

gemein::Fehler umbenennen_fehlgeschlagen(const std::string& grund) {
    return gemein::fehler(
        fmt::format(fmt::runtime(einstellungen::tr("Umbenennen fehlgeschlagen: {}", "Renaming failed: {}")), grund));
}

// The row keeps its old path, which is what it is looked up by; the new one is found only in the
// Umbenannt state.
void schreibe_ausgang(const Vorschlagsliste& vorschlaege, const Umbenennung& u, Vorschlagsstand ausgang) {
    std::lock_guard<std::mutex> g(vorschlaege->sperre);
    Vorschlag* zeile = finde_zeile(vorschlaege->wert, static_cast<std::size_t>(u.index), u.pfad);
    if (zeile == nullptr) return;  // the row was removed; the file and the log tell what happened
    zeile->stand = std::move(ausgang);
    zeile->uebernehmen = false;
}

}  // namespace

// For " Rechnung;; Strom" the first call returns "Rechnung" and leaves "; Strom"; the second skips
// the empty piece and returns "Strom"; the third returns none. `rest` only views the caller's
// text, which must stay unchanged between calls, while the returned word is a copy.
std::optional<std::string> naechstes_schlagwort(std::string_view& rest) {
    while (!rest.empty()) {
        const std::size_t trenner = rest.find(';');
        const std::string_view stueck = rest.substr(0, trenner);
        // Without a further ";" the piece was the last one, and `rest` must become empty for the
        // loop to end.
        rest = trenner == std::string_view::npos ? std::string_view{} : rest.substr(trenner + 1);
        std::string wort = gemein::trimme(stueck);
        if (!wort.empty()) return wort;
    }
    return std::nullopt;
}

std::vector<Umbenennung> sammle_umbenennungen(const std::vector<Vorschlag>& zeilen) {
    std::vector<Umbenennung> liste;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const Vorschlag& zeile = zeilen[i];
        if (!zeile.uebernehmen || !std::holds_alternative<Bereit>(zeile.stand)) continue;
        // `i` counts all rows, not just the accepted ones: if rows 0 and 2 are taken, the items
        // carry 0 and 2, as schreibe_ausgang needs.
        Umbenennung u{zeile.pfad, zeile.name, {}, zeile.zusammenfassung, i, zeile.ergebnis};
        std::string_view rest = zeile.schlagwoerter;
        while (auto wort = naechstes_schlagwort(rest)) u.schlagwoerter.push_back(std::move(*wort));
        liste.push_back(std::move(u));
    }
    return liste;
}

gemein::Resultat<std::filesystem::path> benenne_um(const Umbenennung& u) {
    const std::filesystem::path ordner = u.pfad.parent_path();
    // A bare file name such as "Brief.pdf" has no parent path and is refused here.
    if (ordner.empty()) return gemein::fehler(einstellungen::tr("Kein Ordner", "No folder"));
    const std::string endung = dateien::endung(u.pfad);
    // An edited name that begins with a dot would hide the file from every later listing.
    const std::string name = dateien::bereinige_sichtbar(u.name, dateien::DATEINAME_ZEICHEN, endung);
    // Tested after the clean-up, so a name of which nothing is left is refused as well.
    if (name.empty()) return gemein::fehler(einstellungen::tr("Leerer Name", "Empty name"));

    // Compares the stem alone, so a file whose extension is in capitals keeps it when the name is
    // unchanged: "Brief.PDF" stays "Brief.PDF".
    if (name == uebertragen::dateistamm(u.pfad)) {
        // Nothing to rename, but a file that is gone must not be reported as renamed.
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link counts as present even if its target
        // is missing. The system error is read at once, before another call can overwrite it.
        if (::lstat(u.pfad.c_str(), &st) != 0)
            return umbenennen_fehlgeschlagen(dateien::os_fehlertext(dateien::letzter_os_fehler()));
        return u.pfad;
    }
    // The own file does not block its own name: applying "Brief" again to "Brief (2).pdf" keeps it.
    auto neu = uebertragen::umbenennen_auf_freien_pfad(u.pfad, ordner, name, endung, {}, u.pfad);
    if (neu) return std::move(*neu);
    // Searches once more only to explain the failure: if no free name exists, that is the reason
    // given, otherwise the error of the rename itself is shown.
    if (!uebertragen::suche_freien_pfad(ordner, name, endung, {}, u.pfad))
        return gemein::fehler(einstellungen::tr("Zielname bereits vergeben", "Target name already taken"));
    return umbenennen_fehlgeschlagen(neu.fehler());
}

// Once benenne_um has succeeded the result is Umbenannt, whatever happens to the keywords: the
// file already has its new name, so a failed write only adds a hint to the row.
Vorschlagsstand wende_an(const Umbenennung& u, bool schlagwoerter_schreiben, const job::Absender& an) {
    auto neu = benenne_um(u);
    if (!neu) {
        job::sende_zeile(an, dateien::dateiname(u.pfad), neu.fehler(), job::ProtokollArt::Fehler);
        return NichtUmbenannt{neu.fehler()};
    }
    const std::filesystem::path& pfad = *neu;
    // Logged before the keywords are written, so the rename is on record even if that step fails.
    // The new name goes without its folder, which a rename here does not change.
    verlauf::protokolliere(
        fmt::format("UMBENANNT  {}  \u2192  {}", dateien::pfadtext(u.pfad), dateien::dateiname(pfad)));

    std::string hinweis;
    if (schlagwoerter_schreiben && dateien::endung(pfad) == "pdf") {
        auto geschrieben = tags::schreibe_schlagwoerter_und_vermerk(pfad, u.schlagwoerter, u.zusammenfassung, u.ergebnis);
        if (!geschrieben)
            hinweis = fmt::format(fmt::runtime(einstellungen::tr("(Schlagw\u00f6rter nicht geschrieben: {})",
                                                                 "(keywords not written: {})")),
                                  geschrieben.fehler());
        else if (const std::string warnung = tags::warnung(*geschrieben); !warnung.empty())
            job::sende_zeile(an, dateien::dateiname(pfad), warnung, job::ProtokollArt::Warnung);
    }
    // Kept under the content the file has now, keywords included, so a later analysis finds it.
    if (u.ergebnis)
        if (auto md5 = dateien::md5_datei(pfad)) analyse::merke_ergebnis(*md5, *u.ergebnis);
    return Umbenannt{pfad, std::move(hinweis)};
}

void uebernehme_vorschlaege(const job::Absender& an, const std::atomic<bool>& abbrechen,
                            const Vorschlagsliste& vorschlaege, bool schlagwoerter_schreiben) {
    std::vector<Umbenennung> liste;
    {
        std::lock_guard<std::mutex> g(vorschlaege->sperre);
        // From here on the job uses its own copies, and the lock is free during the slow file
        // work.
        liste = sammle_umbenennungen(vorschlaege->wert);
    }
    job::sende_gesamt(an, liste.size());
    std::size_t umbenannt = 0, fehlgeschlagen = 0, behandelt = 0;
    dateien::Ordnersync umbenannt_in;  // synced once each before the summary reports the renames
    for (std::size_t i = 0; i < liste.size(); ++i, ++behandelt) {
        // A cancel takes effect between documents only: one that was begun still gets its
        // keywords, its memory entry and its row.
        if (abbrechen.load()) break;
        an.sende(job::Fortschritt{i + 1});
        Vorschlagsstand ausgang = wende_an(liste[i], schlagwoerter_schreiben, an);
        if (const auto* neu = std::get_if<Umbenannt>(&ausgang)) {
            ++umbenannt;
            // A document that kept its path changed no folder entry and needs no sync. `neu`
            // points into `ausgang`, so it must be used before the move below.
            if (neu->neuer_pfad != liste[i].pfad) dateien::vormerken(umbenannt_in, neu->neuer_pfad);
        } else {
            ++fehlgeschlagen;
        }
        schreibe_ausgang(vorschlaege, liste[i], std::move(ausgang));
    }
    dateien::synchronisiere_vorgemerkte(umbenannt_in);
    analyse::sichere_gedaechtnis();
    // Leaving the loop by the cancel skips the increment of `behandelt`: with 5 items and a cancel
    // before the fourth it is 3, and 3 < 5 marks the run as incomplete. Documents that already had
    // their name count as renamed.
    job::sende_fertig(an,
                      fmt::format(fmt::runtime(einstellungen::tr("{} umbenannt, {} Fehler", "{} renamed, {} errors")),
                                  umbenannt, fehlgeschlagen),
                      job::ausgang_nach(umbenannt, fehlgeschlagen, behandelt < liste.size()));
}

}  // namespace ui::umbenennen
