/*
 * Turns the outcome of the earlier planning stages into a finished, sorted plan. schliesse_plan_ab
 * drives it: it starts from the special entries, appends one entry per document, then the
 * duplicates, then the excluded files if they are wanted, and sorts last. The order matters,
 * because a duplicate takes its description from the entry already built for its first copy and
 * finds it by position. Documents are emptied while their entries are built, so the stand passed
 * in is used up.
 */
#include "archiv/eintraege.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <system_error>

#include "analyse/neuer_name.h"
#include "archiv/melde.h"
#include "archiv/planungsanfrage.h"
#include "dateien/dateiname.h"
#include "dateien/md5.h"
#include "dateien/muster.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "uebertragen/pfade.h"

namespace archiv {

namespace fs = std::filesystem;
using einstellungen::tr;

namespace {

std::string lokale_zeit(const char* format) {
    const std::time_t jetzt = std::time(nullptr);
    std::tm tm{};
    // An empty text tells hoechstes_jahr that the clock gave nothing usable, which leads it to
    // ERSATZ_HOECHSTJAHR.
    if (localtime_r(&jetzt, &tm) == nullptr) return {};
    char puffer[64];
    const std::size_t n = std::strftime(puffer, sizeof puffer, format, &tm);
    return std::string(puffer, n);
}

// The year of a date text: its first four bytes as a decimal number with an optional sign.
std::optional<int> jahr(std::string_view datum) {
    if (datum.size() < 4) return std::nullopt;
    std::string_view kopf = datum.substr(0, 4);
    const bool negativ = kopf.front() == '-';
    if (kopf.front() == '+' || negativ) kopf.remove_prefix(1);
    if (kopf.empty() || !std::all_of(kopf.begin(), kopf.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // At most four digits reach this point, so the conversion can neither fail nor overflow.
    int wert = 0;
    std::from_chars(kopf.data(), kopf.data() + kopf.size(), wert);
    return negativ ? -wert : wert;
}

bool existiert(const fs::path& pfad) {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link also counts as a name
    // already taken.
    const fs::file_status status = fs::symlink_status(pfad, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Takes what it needs out of the document, which is of no further use afterwards.
PlanEintrag dokument_eintrag(const fs::path& archiv, const ArchivOptionen& optionen, Dokument& d,
                             const std::string& ordner, int hoechstes, std::uint64_t& behalten) {
    const fs::path pfad = uebertragen::verbinde_relativ(archiv, d.eintrag.rel);
    const std::string jetzig = dateien::dateiname(pfad);
    PlanEintrag e;
    // A current name survives only when the option is set and the name matches the date pattern;
    // otherwise a new one is built from the description.
    if (optionen.namen_behalten && dateien::trifft(dateien::datum_muster(), jetzig)) {
        e.neuer_name = jetzig;
        ++behalten;
    } else {
        e.neuer_name = analyse::neuer_dateiname(d.info, d.seiten, dateien::endung(pfad));
    }
    e.neuer_ordner = ordner;
    if (ordner == ORDNER_UNKLAR) {
        e.art = PlanArt::Unklar;
        e.hinweis = tr("Einordnung unsicher", "Placement uncertain");
    }
    e.hinweis = mit_datumswarnung(e.hinweis, d.info.datum, hoechstes);
    e.schlagwoerter = d.info.schlagwoerter;
    e.zusammenfassung = d.info.zusammenfassung;
    // The path text is taken out before the reset below destroys the result holding it. The
    // description comes from d.info, not from that result.
    std::string weg = d.eintrag.ergebnis ? std::move(d.eintrag.ergebnis->weg) : std::string();
    d.eintrag.ergebnis.reset();
    // d.info is moved away here, so the name, date warning, keywords and summary above have to be
    // taken from it first.
    e.ergebnis = analyse::Ergebnis{std::move(d.info), std::move(weg), d.seiten};
    e.quelle = pfad;
    e.alter_pfad = std::move(d.eintrag.rel);
    e.md5 = std::move(d.eintrag.md5);
    return e;
}

// From the entry of the first copy, which carries that document's working description.
PlanEintrag doppel_eintrag(const fs::path& archiv, const Doppel& doppel, const PlanEintrag& erste) {
    const fs::path pfad = uebertragen::verbinde_relativ(archiv, doppel.eintrag.rel);
    // Relies on the first copy's entry holding a result, which dokument_eintrag sets for every
    // document.
    const analyse::Info& info = erste.ergebnis->info;
    PlanEintrag e;
    e.ergebnis = analyse::Ergebnis{info, std::string(), erste.ergebnis->seiten};
    e.quelle = pfad;
    e.alter_pfad = doppel.eintrag.rel;
    e.md5 = doppel.eintrag.md5;
    e.neuer_ordner = ORDNER_DOPPELT;
    // The description is shared but the extension is the duplicate's own file's.
    e.neuer_name = analyse::neuer_dateiname(info, erste.ergebnis->seiten, dateien::endung(pfad));
    e.schlagwoerter = info.schlagwoerter;
    e.zusammenfassung = info.zusammenfassung;
    e.hinweis = fmt::format(fmt::runtime(tr("identisch mit {}", "identical to {}")), erste.alter_pfad);
    e.art = PlanArt::Doppelt;
    return e;
}

PlanEintrag unveraendert_eintrag(const BestandDatei& datei) {
    PlanEintrag e;
    e.quelle = datei.pfad;
    e.alter_pfad = datei.rel;
    // The folder as it stands: a backslash is part of a Linux name, not a separator.
    e.neuer_ordner = ordnerteil(datei.rel);
    e.neuer_name = dateien::dateiname(datei.pfad);
    // The hash is computed from the file here, since a BestandDatei carries none. If hashing
    // fails, the entry is still made, without a hash.
    if (auto md5 = dateien::md5_datei(datei.pfad)) e.md5 = std::move(*md5);
    e.hinweis = tr("ausgeschlossener Ordner, unverändert", "excluded folder, unchanged");
    e.art = PlanArt::Unveraendert;
    return e;
}

// Stable by plan_reihenfolge. The order is found on positions and then carried out in place,
// cycle by cycle: sorting the entries themselves would need a buffer of half their size.
void sortiere(std::vector<PlanEintrag>& eintraege) {
    const std::size_t n = eintraege.size();
    std::vector<std::size_t> reihe(n);  // position k receives the entry now at reihe[k]
    for (std::size_t i = 0; i < n; ++i) reihe[i] = i;
    std::stable_sort(reihe.begin(), reihe.end(),
                     [&](std::size_t a, std::size_t b) { return plan_reihenfolge(eintraege[a], eintraege[b]); });
    std::vector<bool> gesetzt(n, false);
    for (std::size_t anfang = 0; anfang < n; ++anfang) {
        if (gesetzt[anfang]) continue;
        PlanEintrag erstes = std::move(eintraege[anfang]);
        std::size_t k = anfang;
        // With reihe = {2, 0, 1} and entries A, B, C: A is held aside, position 0 receives C,
        // position 2 receives B, and the cycle closes at position 1, which receives the held A.
        // The result is C, A, B. An entry already in place is a cycle of length one and skips this
        // loop.
        while (reihe[k] != anfang) {
            eintraege[k] = std::move(eintraege[reihe[k]]);
            gesetzt[k] = true;
            k = reihe[k];
        }
        eintraege[k] = std::move(erstes);
        gesetzt[k] = true;
    }
}

}  // namespace

int hoechstes_jahr() {
    const std::string text = lokale_zeit("%Y");
    int wert = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    // The whole text must be a number, so a partly parsed year is rejected too. "2025" gives 2026,
    // leaving room for documents dated ahead into the next year.
    if (text.empty() || fehler != std::errc() || ende != text.data() + text.size()) return ERSATZ_HOECHSTJAHR;
    return wert + 1;
}

std::string mit_datumswarnung(const std::string& hinweis, const std::string& datum, int hoechstes) {
    const std::optional<int> j = jahr(datum);
    // A date without a readable year gets no warning. With hoechstes = 2026, "1950-01-01" passes,
    // while "1949-12-31" and "2027-01-01" are flagged.
    if (!j || (*j >= MINDESTJAHR && *j <= hoechstes)) return hinweis;
    // Trimming removes the leading space that the pattern leaves when the note was empty.
    return gemein::trimme(
        fmt::format(fmt::runtime(tr("{} Datum {} unplausibel – bitte prüfen", "{} Date {} implausible – please check")),
                    hinweis, datum));
}

bool plan_reihenfolge(const PlanEintrag& a, const PlanEintrag& b) {
    // The comparison is on unsigned bytes, so upper case sorts before lower case and umlauts in
    // UTF-8 after "z".
    if (const int c = a.neuer_ordner.compare(b.neuer_ordner); c != 0) return c < 0;
    return a.neuer_name < b.neuer_name;
}

fs::path vorschlag_ziel(const fs::path& archiv) { return vorschlag_ziel(archiv, lokale_zeit("%Y-%m-%d")); }

fs::path vorschlag_ziel(const fs::path& archiv, std::string_view datum) {
    fs::path ordner = archiv;
    // A path ending in "/" has an empty file name; its parent path is the same folder without the
    // slash. The second condition leaves the root "/" alone.
    if (!ordner.has_filename() && ordner.has_relative_path()) ordner = ordner.parent_path();  // "Briefe/"
    // The root has no folder beside it, so there the proposal lies inside it.
    const fs::path basis = ordner.has_relative_path() ? ordner.parent_path() : ordner;
    const std::string name = fmt::format("{} – neu geordnet {}", dateien::dateiname(ordner), datum);
    fs::path kandidat = basis / name;
    for (std::uint64_t n = 2; existiert(kandidat); ++n) kandidat = basis / fmt::format("{} ({})", name, n);
    return kandidat;
}

Plan schliesse_plan_ab(const fs::path& archiv, const ArchivOptionen& optionen, const Bestand& bestand, Planstand stand,
                       const job::Absender& an) {
    // Determined once, so that all documents are measured against the same limit even if the year
    // changes during the run.
    const int hoechstes = hoechstes_jahr();
    std::vector<PlanEintrag> eintraege = std::move(stand.sonder);
    eintraege.reserve(eintraege.size() + stand.dokumente.size() + stand.doppelte.size() + bestand.ausgeschlossen.size());

    std::uint64_t behalten = 0;
    // The offset holds only if the ids equal the positions in stand.dokumente. With 3 special
    // entries, document 2 is at index 5.
    const std::size_t erstes_dokument = eintraege.size();  // the entry of document id is at erstes_dokument + id
    for (Dokument& d : stand.dokumente)
        eintraege.push_back(dokument_eintrag(archiv, optionen, d, stand.ordner_je_dokument[d.id], hoechstes, behalten));
    // Releases the documents' remaining memory before further entries are built.
    stand.dokumente = {};
    for (const Doppel& doppel : stand.doppelte)
        eintraege.push_back(doppel_eintrag(archiv, doppel, eintraege[erstes_dokument + doppel.erste]));
    if (behalten > 0)
        melde(an, tr("Namen", "Names"),
              fmt::format(fmt::runtime(tr("{} Dateien behalten ihren bisherigen Namen", "{} files keep their current name")),
                          behalten));

    if (optionen.unveraendert_mitkopieren && !bestand.ausgeschlossen.empty()) {
        melde(an, tr("Ausgeschlossen", "Excluded"),
              fmt::format(fmt::runtime(tr("{} Dateien werden unverändert übernommen", "{} files are copied unchanged")),
                          bestand.ausgeschlossen.size()));
        for (const BestandDatei& datei : bestand.ausgeschlossen) eintraege.push_back(unveraendert_eintrag(datei));
    }

    Plan plan;
    plan.quelle = archiv;
    plan.ziel = vorschlag_ziel(archiv);
    plan.ordner = std::move(stand.ordner);
    // Sorting has to wait until the duplicates are done, because it invalidates the positions
    // counted from erstes_dokument.
    sortiere(eintraege);
    plan.eintraege = std::move(eintraege);
    return plan;
}

}  // namespace archiv
