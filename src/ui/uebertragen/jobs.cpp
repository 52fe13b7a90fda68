/*
 * Bodies of the check, the transfer and the undo, with the sentences and endings they report. Each
 * body calls its worker in ::uebertragen, turns a failure into an error line and a failed job, and
 * otherwise stores what the screen shows in a mutex-guarded slot before it reports the end. The
 * check fills the preview slot, the transfer empties it and fills the result slot, and the undo
 * writes the result slot alone. On failure no slot is written.
 */
#include "ui/uebertragen/jobs.h"

#include <fmt/format.h>

#include <mutex>

#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"
#include "uebertragen/pruefe.h"
#include "uebertragen/uebertrage.h"

namespace ui::uebertragen {

namespace {

using einstellungen::tr;
using ::uebertragen::PaarStatus;

// Sends the error twice, as a log line under the title and as the text the job ends with. Callers
// return with this call, so nothing is sent or stored after it.
void scheitere(const job::Absender& an, const char* titel_de, const char* titel_en, const std::string& fehler) {
    job::sende_zeile(an, tr(titel_de, titel_en), fehler, job::ProtokollArt::Fehler);
    job::sende_fehlschlag(an, fehler);
}

// A check with pairs it cannot match asks for a look; one that matched none has nothing to transfer.
job::Ausgang ausgang_der_pruefung(std::size_t uebertragbar, std::size_t erledigt, std::size_t sonst) {
    // An empty preview (0, 0, 0) is a success too. With unmatched pairs, (0, 0, 5) fails, while
    // (0, 4, 1) is only a warning, since finished pairs count as matched.
    if (sonst == 0) return job::Ausgang::Erfolg;
    return uebertragbar + erledigt == 0 ? job::Ausgang::Fehlschlag : job::Ausgang::Warnung;
}

// T is deduced from both arguments, so callers spell out the slot's exact value type; a bare
// nullptr or Ergebnistext would not compile.
template <class T>
void lege_ab(const GeteilterPlatz<T>& platz, T wert) {
    std::lock_guard<std::mutex> g(platz->sperre);
    platz->wert = std::move(wert);
}

}  // namespace

void pruefe_vorschau(const job::Absender& an, const std::atomic<bool>& abbrechen, const std::filesystem::path& alt,
                     const std::filesystem::path& neu, const VorschauPlatz& vorschau) {
    auto v = ::uebertragen::pruefe(alt, neu, an, abbrechen);
    // Both tests are needed: the flag may be set while the check fails for a reason of its own,
    // and that error must still end as a failure.
    if (!v && abbrechen.load() && v.fehler() == ::uebertragen::abgebrochen_text()) {
        job::sende_fertig(an, v.fehler(), job::Ausgang::Warnung);  // the user stopped it: no failure
        return;
    }
    if (!v) return scheitere(an, "Pr\u00fcfen", "Check", v.fehler());
    std::size_t uebertragbar = 0, erledigt = 0, sonst = 0;
    // A status not named here falls into sonst and so turns the ending away from success.
    for (const auto& p : v->paare) {
        if (p.status == PaarStatus::WirdUmbenannt || p.status == PaarStatus::MitSchlagwoertern) ++uebertragbar;
        else if (p.status == PaarStatus::SchonErledigt) ++erledigt;
        else ++sonst;
    }
    // Empties v, so the counting has to come first.
    lege_ab(vorschau, std::make_shared<::uebertragen::Vorschau>(std::move(*v)));
    // The language is picked at run time, hence fmt::runtime: the compiler does not check the
    // placeholders, and both texts must fit the same three arguments.
    job::sende_fertig(an, fmt::format(fmt::runtime(tr("{0} Dateien \u00fcbertragbar, {1} schon erledigt, {2} nicht "
                                                      "zuzuordnen \u2013 bitte Vorschau pr\u00fcfen",
                                                      "{0} files transferable, {1} already done, {2} cannot be matched "
                                                      "\u2013 please check the preview")),
                                      uebertragbar, erledigt, sonst),
                      ausgang_der_pruefung(uebertragbar, erledigt, sonst));
}

std::string zusammenfassung(const ::uebertragen::Uebertragung& u) {
    std::string text = fmt::format(
        fmt::runtime(tr("{0} Originale umbenannt, davon {1} mit Schlagw\u00f6rtern, {2} Fehler. Protokoll: {3}",
                        "{0} originals renamed, {1} of them with keywords, {2} errors. Log: {3}")),
        u.umbenannt, u.mit_schlagwoertern, u.fehler, dateien::pfadtext(u.protokoll));
    // With 3 left out, the English text goes on after the log path with " Cancelled: 3 left out."
    if (u.ausgelassen > 0)
        text += fmt::format(fmt::runtime(tr(" Abgebrochen: {0} nicht bearbeitet.", " Cancelled: {0} left out.")),
                            u.ausgelassen);
    return text;
}

job::Ausgang ausgang(const ::uebertragen::Uebertragung& u) {
    return job::ausgang_nach(u.umbenannt, u.fehler, u.ausgelassen > 0);
}

void uebertrage_namen(const job::Absender& an, const std::atomic<bool>& abbrechen, const ::uebertragen::Vorschau& vorschau,
                      bool schlagwoerter, const VorschauPlatz& geteilte_vorschau, const ErgebnisPlatz& ergebnis) {
    auto u = ::uebertragen::uebertrage(vorschau, schlagwoerter, an, abbrechen);
    if (!u) return scheitere(an, "\u00dcbertragen", "Transfer", u.fehler());
    Ergebnistext ende{zusammenfassung(*u), ausgang(*u)};
    lege_ab(geteilte_vorschau, std::shared_ptr<::uebertragen::Vorschau>());
    // The slot gets a copy, because the text is moved into the closing message right after.
    lege_ab(ergebnis, std::optional<Ergebnistext>(ende));
    job::sende_fertig(an, std::move(ende.text), ende.ausgang);
}

// The optional parts follow in a fixed order. 7 restored, 0 errors, 2 unchanged and 3 left over
// give "Undo: 7 files restored, 0 errors, 2 already as before – nothing to do – cancelled, 3 left
// untouched".
std::string zusammenfassung(const ::uebertragen::Rueckgabe& r) {
    std::string text = fmt::format(fmt::runtime(tr("R\u00fcckg\u00e4ngig: {0} Dateien zur\u00fcck, {1} Fehler",
                                                   "Undo: {0} files restored, {1} errors")),
                                   r.zurueck, r.fehler);
    if (r.nichts_zu_tun > 0)
        text += fmt::format(fmt::runtime(tr(", {0} schon wie vorher \u2013 nichts zu tun", ", {0} already as before \u2013 nothing to do")),
                            r.nichts_zu_tun);
    if (r.beschaedigt > 0)
        text += fmt::format(fmt::runtime(tr(", {0} besch\u00e4digte Protokollzeilen \u00fcbergangen",
                                            ", {0} damaged log lines passed over")),
                            r.beschaedigt);
    if (r.uebrig > 0)
        text += fmt::format(fmt::runtime(tr(" \u2013 abgebrochen, {0} nicht bearbeitet", " \u2013 cancelled, {0} left untouched")),
                            r.uebrig);
    return text;
}

void mache_rueckgaengig(const job::Absender& an, const std::atomic<bool>& abbrechen,
                        const std::filesystem::path& protokoll, const ErgebnisPlatz& ergebnis) {
    // For the ending, 0 restored, 4 unchanged, 0 errors and 1 damaged row count as 4 successes
    // against 1 failure.
    auto r = ::uebertragen::gib_zurueck(protokoll, an, abbrechen);
    if (!r) return scheitere(an, "R\u00fcckg\u00e4ngig", "Undo", r.fehler());
    // A row whose file was as before needed nothing; it is no failure. A damaged row passed over
    // was not given back.
    Ergebnistext ende{zusammenfassung(*r),
                      job::ausgang_nach(r->zurueck + r->nichts_zu_tun, r->fehler + r->beschaedigt, r->uebrig > 0)};
    lege_ab(ergebnis, std::optional<Ergebnistext>(ende));
    job::sende_fertig(an, std::move(ende.text), ende.ausgang);
}

// The job gets the result cell of this moment; if the screen swaps in a fresh one later, the
// summary lands in the old cell unseen.
void starte_rueckgaengig(UebertragenZustand& zustand, const std::filesystem::path& protokoll) {
    job::starte(zustand.job, mache_rueckgaengig, protokoll, zustand.ergebnis);
}

}  // namespace ui::uebertragen
