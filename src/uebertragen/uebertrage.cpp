#include "uebertragen/uebertrage.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <chrono>
#include <set>

#include "analyse/gedaechtnis.h"
#include "dateien/dateiname.h"
#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/pfadteile.h"
#include "dateien/umbenennen.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "job/pool.h"
#include "tags/nebendatei.h"
#include "uebertragen/datei.h"
#include "uebertragen/journal.h"
#include "uebertragen/pfade.h"
#include "uebertragen/reste.h"
#include "verlauf/verlauf.h"

namespace uebertragen {

namespace {

using einstellungen::tr;

// Both texts must work with exactly one value. The format is chosen at run time by language, hence
// fmt::runtime: a malformed text throws here instead of failing to compile.
std::string mit(const char* deutsch, const char* englisch, const std::string& wert) {
    return fmt::format(fmt::runtime(tr(deutsch, englisch)), wert);
}

// With erfolg false, uebertrage counts the item as an error and sends this message as its log
// line.
Ausgang fehlgeschlagen(std::string meldung) { return {false, false, std::move(meldung)}; }

std::string veraendert() {
    return tr("Original wurde seit der Pr\u00fcfung ver\u00e4ndert \u2013 \u00fcbersprungen",
              "Original changed since the check \u2013 skipped");
}

// Shared by the early look at the target in uebertrage_paar and by a rename that finds the name
// taken, so the user reads the same text in both cases.
std::string gibt_es_schon(const std::filesystem::path& ziel) {
    return mit("{0} gibt es schon \u2013 \u00fcbersprungen", "{0} already exists \u2013 skipped", dateien::dateiname(ziel));
}

// The original is still the file the check compared: same entry, size and modification time to the
// nanosecond. Without a recorded identity, size and whole seconds as the check gave them.
bool ist_unveraendert(const struct stat& st, const Paar& paar) {
    // A recorded identity decides alone; the line below is reached only without one.
    if (paar.kennung) return kennung_von(st) == *paar.kennung;
    // Both values must match: a file checked with 5000 bytes at second 100 is refused with 5001
    // bytes or at second 101.
    return static_cast<std::uint64_t>(st.st_size) == paar.groesse && sekunden_von(st) == paar.geaendert;
}

// The original as it is now, or why it cannot be changed.
std::optional<std::string> pruefe_original(const Paar& paar) {
    // Reads the entry afresh on each call, because the answer is needed twice: at the start of
    // uebertrage_paar and again under the log's lock. An empty result means the file may be
    // changed.
    auto st = lies_eintrag(paar.original);
    if (!st) return mit("Original weg: {0}", "Original gone: {0}", st.fehler());
    // Asked before the comparison, so that a folder now standing at this path is reported as no
    // regular file and not as changed.
    if (!S_ISREG(st->st_mode))
        return tr("Original ist keine gew\u00f6hnliche Datei \u2013 \u00fcbersprungen",
                  "Original is not a regular file \u2013 skipped");
    if (!ist_unveraendert(*st, paar)) return veraendert();
    return std::nullopt;
}

// The bytes to append, prepared before anything changes.
struct Inhalt {
    std::string original;
    // The complete new content, not just the part to add: it begins with all bytes of the
    // original.
    std::string kopie;
    std::string alte_md5;
    std::string neue_md5;
};

gemein::Resultat<Inhalt> bereite_inhalt_vor(const Paar& paar) {
    Inhalt inhalt;
    auto original = lies_datei(paar.original);
    if (!original) return gemein::fehler(mit("Original lesen: {0}", "Reading original: {0}", original.fehler()));
    auto kopie = lies_datei(paar.kopie);
    if (!kopie) return gemein::fehler(mit("Kopie lesen: {0}", "Reading copy: {0}", kopie.fehler()));
    inhalt.original = std::move(*original);
    inhalt.kopie = std::move(*kopie);
    // The copy must be longer, and its first bytes must be the whole original. With an original of
    // 1000 bytes, a copy of 1200 passes if its first 1000 are equal, which leaves 200 to append; a
    // copy of 1000 is refused, as it adds nothing.
    if (inhalt.kopie.size() <= inhalt.original.size() || !inhalt.kopie.starts_with(inhalt.original))
        return gemein::fehler(tr("Kopie beginnt nicht mit dem Original \u2013 nichts ver\u00e4ndert",
                                 "Copy does not start with the original \u2013 nothing changed"));
    // Both sums come from the bytes in memory, so they describe exactly what was compared above,
    // whatever happens to the files meanwhile.
    inhalt.alte_md5 = dateien::md5_text(inhalt.original);
    inhalt.neue_md5 = dateien::md5_text(inhalt.kopie);
    return inhalt;
}

// Size and MD5 of the original for the row of a rename: the check's, which hold while the file is
// the one it read (compared again right before the change), else taken now.
gemein::Erfolg nimm_bytes_auf(const Paar& paar, Protokolleintrag& eintrag) {
    eintrag.alte_groesse = paar.kennung ? paar.kennung->groesse : paar.groesse;
    eintrag.alte_md5 = paar.md5;
    if (eintrag.alte_md5.empty() || !paar.kennung) {
        auto md5 = dateien::md5_datei(paar.original);
        if (!md5) return gemein::fehler(mit("Original lesen: {0}", "Reading original: {0}", md5.fehler()));
        eintrag.alte_md5 = std::move(*md5);
    }
    eintrag.neue_groesse = eintrag.alte_groesse;
    eintrag.neue_md5 = eintrag.alte_md5;
    return {};
}

std::string ohne_schlagwoerter(const std::string& meldung) {
    return mit("Schlagw\u00f6rter nicht \u00fcbernommen: {0}", "keywords not transferred: {0}", meldung);
}

// Reached only after a rename that went through, so the line names the file by its new path.
void warne_inhalt(const Lauf& lauf, const Paar& paar, const std::string& meldung, const job::Absender& an) {
    job::sende_zeile(an, relativer_pfad(lauf.vorschau.alt, paar.ziel),
                     mit("umbenannt, Schlagw\u00f6rter nicht \u00fcbernommen: {0}",
                         "renamed, keywords not transferred: {0}", meldung),
                     job::ProtokollArt::Warnung);
}

// Appends the copy's tail to the file now at the target, through a checked side file. A
// modification time or attributes that did not stick are a warning line; the tail stays.
gemein::Erfolg haenge_an(const Lauf& lauf, const Paar& paar, const Inhalt& inhalt, const job::Absender& an) {
    auto ok = tags::ersetze_ueber_nebendatei(paar.ziel, inhalt.kopie, inhalt.original, UEBERTRAG_ENDUNG);
    if (!ok) return gemein::fehler(ok.fehler());
    gemein::haltepunkt("ergaenzt");
    if (const std::string warnung = tags::warnung(*ok); !warnung.empty())
        job::sende_zeile(an, relativer_pfad(lauf.vorschau.alt, paar.ziel), warnung, job::ProtokollArt::Warnung);
    return {};
}

// Writes the row and makes its change while holding the log's lock, so that a change that fails
// takes its row back out of the log (no other row can have followed it): the rename, or for an item
// of content alone the append. Error: the item's message; nothing changed then.
std::optional<std::string> protokolliere_und_aendere(Lauf& lauf, const Paar& paar, const Protokolleintrag& eintrag,
                                                     const std::optional<Inhalt>& inhalt, const job::Absender& an) {
    const bool umbenennen = paar.ziel != paar.original;
    std::lock_guard<std::mutex> g(lauf.protokoll.sperre);
    // Checked once more right before the change: the content may have taken a while to read.
    if (auto grund = pruefe_original(paar)) return grund;
    const off_t vorher = lauf.protokoll.laenge;
    if (auto ok = schreibe_zeile(lauf.protokoll, protokollzeile(eintrag)); !ok) return ok.fehler();
    gemein::haltepunkt("zeile");
    if (!umbenennen) {
        auto ok = haenge_an(lauf, paar, *inhalt, an);
        if (ok) return std::nullopt;
        nimm_zeile_zurueck(lauf.protokoll, vorher);
        return ohne_schlagwoerter(ok.fehler());
    }
    std::error_code fehler;
    if (dateien::umbenennen_ohne_ersetzen(paar.original, paar.ziel, fehler)) {
        dateien::vormerken(lauf.umbenannt_in, paar.ziel);
        gemein::haltepunkt("umbenannt");
        return std::nullopt;
    }
    nimm_zeile_zurueck(lauf.protokoll, vorher);
    if (fehler == std::errc::file_exists) return gibt_es_schon(paar.ziel);
    return mit("Umbenennen: {0}", "Renaming: {0}", dateien::os_fehlertext(fehler));
}

// Called after the change, so the size is read from the target and includes appended content; it
// keeps its default when the entry cannot be read. An empty neue_md5 stands for content that was
// not replaced. The lock covers only the push, not the file access.
void merke_aenderung(Lauf& lauf, const Paar& paar, const std::string& neue_md5) {
    Journalaenderung a;
    a.alt = relativer_pfad(lauf.vorschau.alt, paar.original);
    a.neu = relativer_pfad(lauf.vorschau.alt, paar.ziel);
    if (auto st = lies_eintrag(paar.ziel)) a.groesse = static_cast<std::uint64_t>(st->st_size);
    a.md5 = neue_md5;
    std::lock_guard<std::mutex> g(lauf.aenderungen_sperre);
    lauf.aenderungen.push_back(std::move(a));
}

// Side files that an earlier run or undo, stopped while it wrote one, left beside the originals of
// the preview, named after their targets; each is compared with its PDF where that lies now.
void entferne_reste_der_paare(const Vorschau& vorschau, const std::vector<Paar>& auswahl,
                              const std::vector<std::optional<Ausgang>>& ausgaenge) {
    std::set<std::filesystem::path> umbenannt;
    for (std::size_t i = 0; i < auswahl.size(); ++i)
        if (ausgaenge[i] && ausgaenge[i]->erfolg && auswahl[i].ziel != auswahl[i].original)
            umbenannt.insert(auswahl[i].original);
    for (const Paar& p : vorschau.paare) {
        if (p.status != PaarStatus::WirdUmbenannt && p.status != PaarStatus::MitSchlagwoertern &&
            p.status != PaarStatus::SchonErledigt)
            continue;
        entferne_reste(p.ziel, umbenannt.count(p.original) ? p.ziel : p.original);
    }
}

std::tm jetzt_lokal() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm zeit{};
    ::localtime_r(&t, &zeit);
    return zeit;
}

}  // namespace

std::vector<Paar> waehle_aus(const Vorschau& vorschau, bool schlagwoerter) {
    std::vector<Paar> auswahl;
    for (const Paar& p : vorschau.paare) {
        // Inside this loop the name hides the function mit.
        const bool mit = p.status == PaarStatus::MitSchlagwoertern;
        if (p.status != PaarStatus::WirdUmbenannt && !mit) continue;
        // A pair that keeps its name is picked only for content with the option on.
        // uebertrage_paar relies on this: without a rename it expects either content or the reason
        // why there is none.
        if (p.ziel != p.original || (mit && schlagwoerter)) auswahl.push_back(p);
    }
    return auswahl;
}

Ausgang uebertrage_paar(Lauf& lauf, const Paar& paar, const job::Absender& an) {
    if (auto grund = pruefe_original(paar)) return fehlgeschlagen(std::move(*grund));
    // A path that cannot be logged is not changed.
    for (const auto* pfad : {&paar.original, &paar.ziel})
        if (auto grund = nicht_protokollierbar(*pfad)) return fehlgeschlagen(std::move(*grund));
    // Only files of the old archive are changed, also when a folder link inside it leads elsewhere.
    if (!lauf.kanonisches_alt || !liegt_wirklich_in(paar.original, *lauf.kanonisches_alt) ||
        paar.ziel.parent_path() != paar.original.parent_path())
        return fehlgeschlagen(ausserhalb_des_alten_archivs());
    const bool umbenennen = paar.ziel != paar.original;
    if (umbenennen) {
        struct stat st {};
        // The placeholder of a rename interrupted there is removed by this one, where it may.
        if (::lstat(paar.ziel.c_str(), &st) == 0 && !dateien::selber_eintrag(paar.original, paar.ziel) &&
            !dateien::ist_entfernbarer_platzhalter(paar.ziel))
            return fehlgeschlagen(gibt_es_schon(paar.ziel));
    }

    std::optional<Inhalt> inhalt;
    std::optional<std::string> inhalt_fehler;
    if (lauf.schlagwoerter && paar.status == PaarStatus::MitSchlagwoertern) {
        auto vorbereitet = bereite_inhalt_vor(paar);
        if (vorbereitet) inhalt = std::move(*vorbereitet);
        else inhalt_fehler = vorbereitet.fehler();
    }
    // An item chosen for its content alone that has none to get: nothing is done, so it is no success.
    if (!umbenennen && !inhalt) return fehlgeschlagen(ohne_schlagwoerter(*inhalt_fehler));

    Protokolleintrag eintrag{paar.original, paar.ziel, inhalt.has_value(), 0, "", std::nullopt, ""};
    if (inhalt) {
        eintrag.alte_groesse = inhalt->original.size();
        eintrag.alte_md5 = inhalt->alte_md5;
        eintrag.neue_groesse = inhalt->kopie.size();
        eintrag.neue_md5 = inhalt->neue_md5;
    } else if (auto ok = nimm_bytes_auf(paar, eintrag); !ok) {
        return fehlgeschlagen(ok.fehler());
    }
    if (auto grund = protokolliere_und_aendere(lauf, paar, eintrag, inhalt, an)) return fehlgeschlagen(std::move(*grund));

    Ausgang ausgang{true, !umbenennen, ""};
    if (inhalt && umbenennen) {
        // The row says "ja" already: should this fail, the undo finds the old bytes and only renames.
        if (auto ok = haenge_an(lauf, paar, *inhalt, an)) ausgang.ergaenzt = true;
        else inhalt_fehler = ok.fehler();
    }
    if (inhalt_fehler) warne_inhalt(lauf, paar, *inhalt_fehler, an);
    merke_aenderung(lauf, paar, ausgang.ergaenzt ? inhalt->neue_md5 : std::string());
    job::sende_zeile(an, relativer_pfad(lauf.vorschau.alt, paar.original),
                     fmt::format("\u2192 {}{}", dateien::dateiname(paar.ziel),
                                 ausgang.ergaenzt ? tr("  + Schlagw\u00f6rter", "  + keywords") : ""),
                     job::ProtokollArt::Ok);
    return ausgang;
}

gemein::Resultat<Uebertragung> uebertrage(const Vorschau& vorschau, bool schlagwoerter, const job::Absender& an,
                                          const std::atomic<bool>& abbrechen, const std::tm& start) {
    Protokoll protokoll;
    if (auto ok = lege_protokoll_an(protokoll, protokollordner(), start); !ok) return gemein::fehler(ok.fehler());
    verlauf::protokolliere(fmt::format("\u00dcBERTRAGEN  {} \u2192 {} (Protokoll {})", dateien::pfadtext(vorschau.neu),
                                       dateien::pfadtext(vorschau.alt), dateien::pfadtext(protokoll.pfad)));
    const std::vector<Paar> auswahl = waehle_aus(vorschau, schlagwoerter);
    const std::size_t n = auswahl.size();
    job::sende_gesamt(an, n);

    Lauf lauf{vorschau, schlagwoerter, protokoll, kanonischer_ordner(vorschau.alt), {}, {}};
    std::vector<std::atomic<bool>> genommen(n);
    std::vector<std::optional<Ausgang>> ausgaenge(n);
    std::mutex ausgaenge_sperre;
    // A log that can take no further row stops the run: an item changed without its row could not
    // be undone.
    job::verteile_bis(
        n, job::UEBERTRAG_ARBEITER, [&] { return abbrechen.load() || ist_defekt(protokoll); }, an,
        [&](std::size_t i) {
            genommen[i] = true;
            Ausgang ausgang = uebertrage_paar(lauf, auswahl[i], an);
            std::lock_guard<std::mutex> g(ausgaenge_sperre);
            ausgaenge[i] = std::move(ausgang);
        },
        [&](std::size_t i) { return dateien::dateiname(auswahl[i].original); });
    dateien::synchronisiere_vorgemerkte(lauf.umbenannt_in);
    const std::optional<std::string> protokollfehler = protokoll.defekt;

    entferne_reste_der_paare(vorschau, auswahl, ausgaenge);
    verschiebe_im_journal(vorschau.alt, lauf.aenderungen, an);
    analyse::sichere_gedaechtnis();

    Uebertragung ergebnis;
    ergebnis.protokoll = protokoll.pfad;
    std::uint64_t nicht_genommen = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!genommen[i]) {
            ++nicht_genommen;
        } else if (!ausgaenge[i]) {
            ++ergebnis.fehler;  // its work failed unexpectedly; the pool reported it
        } else if (ausgaenge[i]->erfolg) {
            ++ergebnis.umbenannt;
            if (ausgaenge[i]->ergaenzt) ++ergebnis.mit_schlagwoertern;
        } else {
            ++ergebnis.fehler;
            job::sende_zeile(an, dateien::dateiname(auswahl[i].original), ausgaenge[i]->meldung, job::ProtokollArt::Fehler);
        }
    }
    if (protokollfehler) {
        // Items left out for the log are errors, not the user's choice.
        ergebnis.fehler += nicht_genommen;
        job::sende_zeile(an, tr("Protokoll", "Log"),
                         fmt::format(fmt::runtime(tr("{0} nicht mehr beschreibbar ({1}) \u2013 angehalten, {2} von {3} "
                                                     "Dateien nicht bearbeitet",
                                                     "{0} can no longer be written ({1}) \u2013 stopped, {2} of {3} "
                                                     "files not processed")),
                                     dateien::pfadtext(protokoll.pfad), *protokollfehler, nicht_genommen, n),
                         job::ProtokollArt::Fehler);
    } else {
        ergebnis.ausgelassen = nicht_genommen;
    }
    if (ergebnis.ausgelassen > 0)
        job::sende_zeile(an, tr("Abgebrochen", "Cancelled"),
                         fmt::format(fmt::runtime(tr("{} von {} Dateien nicht bearbeitet", "{} of {} files not processed")),
                                     ergebnis.ausgelassen, n),
                         job::ProtokollArt::Warnung);
    verlauf::protokolliere(fmt::format("\u00dcBERTRAGEN fertig: {} umbenannt, {} mit Schlagw\u00f6rtern, {} Fehler",
                                       ergebnis.umbenannt, ergebnis.mit_schlagwoertern, ergebnis.fehler));
    return ergebnis;
}

gemein::Resultat<Uebertragung> uebertrage(const Vorschau& vorschau, bool schlagwoerter, const job::Absender& an,
                                          const std::atomic<bool>& abbrechen) {
    return uebertrage(vorschau, schlagwoerter, an, abbrechen, jetzt_lokal());
}

}  // namespace uebertragen
