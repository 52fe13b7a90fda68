#include "archiv/analyselauf.h"

#include <utility>

#include <fmt/format.h>

#include "analyse/analysiere_datei.h"
#include "analyse/neuer_name.h"
#include "archiv/melde.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "job/pool.h"

namespace archiv {

namespace {

std::optional<analyse::Ergebnis> schon_bekannt(Analyselauf& lauf, const std::string& md5) {
    if (md5.empty()) return std::nullopt;
    std::lock_guard<std::mutex> g(lauf.ergebnis_sperre);
    const auto it = lauf.nach_md5.find(md5);
    if (it == lauf.nach_md5.end()) return std::nullopt;
    return it->second;
}

void unterbreche(Analyselauf& lauf, const std::string& text) {
    std::lock_guard<std::mutex> g(lauf.unterbrechung_sperre);
    if (!lauf.unterbrechung) lauf.unterbrechung = text;
    lauf.unterbrochen.store(true);
}

// One failure outside a document; the run stops taking files once failures of the service come
// AUSFALLREIHE in a row. A file that could not even be read for its checksum says nothing about
// the service and costs no time, so it neither counts nor resets the count: a folder of files the
// user may not read must not stop every run.
void zaehle_ausfall(Analyselauf& lauf, const std::string& text, bool datei_unlesbar) {
    lauf.vorerst.fetch_add(1);
    if (datei_unlesbar) return;
    if (lauf.ausfaelle_in_folge.fetch_add(1) + 1 >= AUSFALLREIHE) unterbreche(lauf, text);
}

}  // namespace

void fuelle_ergebnisse(Analyselauf& lauf) {
    std::lock_guard<std::mutex> g(lauf.journal_sperre);
    for (const auto& [schluessel, eintrag] : lauf.journal.eintraege)
        if (eintrag.ergebnis && !eintrag.md5.empty()) lauf.nach_md5.insert_or_assign(eintrag.md5, *eintrag.ergebnis);
}

std::size_t analyse_arbeiter(std::uint64_t parallel, std::size_t offen) {
    return job::arbeiterzahl(offen, job::anfrage_arbeiter(parallel));
}

std::string kostenzeile(const claude::Verbrauch& jetzt, const claude::Verbrauch& basis, std::uint64_t neu,
                        std::uint64_t gespart, std::uint64_t n, std::uint64_t p) {
    const auto tokens = [](const claude::Verbrauch& v) {
        return v.eingabe + v.ausgabe + v.cache_gelesen + v.cache_geschrieben;
    };
    const double k = jetzt.kosten - basis.kosten;
    const std::uint64_t t = tokens(jetzt) - tokens(basis);
    const double a = static_cast<double>(neu == 0 ? 1 : neu);
    const double d = k / a;
    const double r = static_cast<double>(n > p ? 0 : p - n);
    const double h = (d * r) * (a / static_cast<double>(n == 0 ? 1 : n)) + k;
    return fmt::format(
        fmt::runtime(einstellungen::tr(
            "{0}/{1}: bisher {2:.2f} $ ({3} Tokens, \u00d8 {4:.3f} $ je Anfrage, {5} ohne Anfrage) \u2013 hochgerechnet \u2248 {6:.0f} $",
            "{0}/{1}: so far ${2:.2f} ({3} tokens, avg ${4:.3f} per request, {5} without a request) \u2013 projected \u2248 ${6:.0f}")),
        n, p, k, t, d, gespart, h);
}

void analysiere_offene_datei(Analyselauf& lauf, std::size_t i, const job::Absender& an,
                             const std::atomic<bool>& abbrechen, Hintergrundsicherung& sicherung) {
    const BestandDatei& datei = lauf.offen[i];
    std::string md5;
    if (auto summe = dateien::md5_datei(datei.pfad)) md5 = std::move(*summe);

    std::optional<analyse::Ergebnis> ergebnis = schon_bekannt(lauf, md5);
    std::optional<std::string> fehler;
    bool vorerst = false;  // not the document's failure: the file stays pending for the next run
    if (!ergebnis) {
        const Analyseauftrag& a = lauf.auftrag;
        auto analyse = analyse::analysiere_datei(datei.pfad, md5, a.settings, a.texterkennung, a.bekannte_uebernehmen,
                                                 a.nur_name, ordnerteil(datei.rel), &abbrechen);
        if (!analyse) {
            if (analyse.fehlerwert().voruebergehend) {
                if (abbrechen.load()) return;  // a request the cancel stopped needs no line
                job::sende_zeile(an, datei.rel, analyse.fehler(), job::ProtokollArt::Warnung);
                zaehle_ausfall(lauf, analyse.fehler(), md5.empty());
                vorerst = true;
            } else {
                fehler = analyse.fehler();
                lauf.ausfaelle_in_folge.store(0);
            }
        } else {
            (analyse->wiederverwendet ? lauf.gespart : lauf.neu).fetch_add(1);
            // Only an answer from Claude tells that the service works again; a result taken from a
            // note or the memory says nothing about it.
            if (!analyse->wiederverwendet) lauf.ausfaelle_in_folge.store(0);
            ergebnis = std::move(analyse->ergebnis);
            if (!md5.empty()) {
                std::lock_guard<std::mutex> g(lauf.ergebnis_sperre);
                lauf.nach_md5.insert_or_assign(md5, *ergebnis);
            }
        }
    }

    if (ergebnis)
        job::sende_zeile(an, datei.rel, analyse::neuer_name(ergebnis->info, ergebnis->seiten), job::ProtokollArt::Ok);
    else if (fehler)
        job::sende_zeile(an, datei.rel, *fehler, job::ProtokollArt::Fehler);

    {
        std::lock_guard<std::mutex> g(lauf.journal_sperre);
        // A pending file's entry holds neither result nor error, so planning sees the file and the
        // next run takes it again. An entry it had already (out of date, or pending) stays as it is.
        if (!vorerst || !lauf.journal.eintraege.contains(datei.rel))
            trage_ein(lauf.journal, Eintrag{datei.rel, datei.groesse, datei.geaendert, std::move(md5),
                                            std::move(ergebnis), std::move(fehler)});
    }
    const std::uint64_t n = lauf.erfasst.fetch_add(1) + 1;
    if (n % SICHERUNGSTAKT == 0) sicherung.fordere_an();
    if (n % KOSTENTAKT == 0)
        melde(an, einstellungen::tr("Kosten", "Cost"),
              kostenzeile(claude::verbrauch(), lauf.basis, lauf.neu.load(), lauf.gespart.load(), n, lauf.offen.size()));
}

void analysiere_dateien(Analyselauf& lauf, const job::Absender& an, const std::atomic<bool>& abbrechen,
                        Hintergrundsicherung& sicherung) {
    job::verteile_bis(
        lauf.offen.size(), analyse_arbeiter(lauf.auftrag.settings.parallel, lauf.offen.size()),
        [&] { return abbrechen.load(std::memory_order_relaxed) || lauf.unterbrochen.load(std::memory_order_relaxed); },
        an, [&](std::size_t i) { analysiere_offene_datei(lauf, i, an, abbrechen, sicherung); },
        [&](std::size_t i) { return lauf.offen[i].rel; });
}

}  // namespace archiv
