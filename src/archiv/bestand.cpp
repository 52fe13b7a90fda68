#include "archiv/bestand.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "archiv/journal.h"
#include "dateien/auflisten.h"
#include "dateien/pfadteile.h"
#include "gemein/text.h"

namespace archiv {

namespace fs = std::filesystem;

namespace {

// The components after the folder's, joined by "/", as bytes; all of them when the path does not
// begin with the folder's components.
std::string relative_bytes(const std::vector<std::string_view>& ordner, std::string_view pfad) {
    // Compares whole components, not text: "/a/bc/x" does not count as lying in "/a/b".
    const auto teile = dateien::komponenten(pfad);
    std::size_t anfang = 0;
    if (teile.size() >= ordner.size() && std::equal(ordner.begin(), ordner.end(), teile.begin())) anfang = ordner.size();
    std::string rel;
    for (std::size_t i = anfang; i < teile.size(); ++i) {
        // A component that already ends in "/", as a root would, gets no second one.
        if (!rel.empty() && rel.back() != '/') rel += '/';
        rel += teile[i];
    }
    return rel;
}

// The excluded subfolders as they are compared: lower-cased, without "/" at the ends, none empty.
std::vector<std::string> vergleichsformen(const std::vector<std::string>& ausgeschlossen) {
    std::vector<std::string> formen;
    for (const std::string& a : ausgeschlossen) {
        std::string_view s = a;
        while (!s.empty() && s.front() == '/') s.remove_prefix(1);
        while (!s.empty() && s.back() == '/') s.remove_suffix(1);
        // "/Steuern/Alt/" is kept as "steuern/alt", while "/" alone has nothing left and is
        // dropped.
        if (!s.empty()) formen.push_back(gemein::klein(s));
    }
    return formen;
}

// The character after the match must be "/", so "steuern" covers "steuern/2020.pdf" but not
// "steuern-alt/x.pdf". The size test before it keeps that index inside the text.
bool ist_ausgeschlossen(const std::string& rel, const std::vector<std::string>& formen) {
    if (formen.empty()) return false;
    const std::string klein = gemein::klein(rel);
    for (const std::string& f : formen)
        if (klein == f || (klein.size() > f.size() && klein.starts_with(f) && klein[f.size()] == '/')) return true;
    return false;
}

// The same test for what the listing left out, whose path need not be valid UTF-8: the parts that
// are not are compared as the exclusion list holds them, with the replacement character.
bool liegt_ausgeschlossen(const std::vector<std::string_view>& ordner, const fs::path& pfad,
                          const std::vector<std::string>& formen) {
    if (formen.empty()) return false;
    return ist_ausgeschlossen(gemein::utf8_verlustbehaftet(relative_bytes(ordner, pfad.native())), formen);
}

}  // namespace

std::string ordnerteil(std::string_view rel) {
    const std::size_t schnitt = rel.rfind('/');
    return schnitt == std::string_view::npos ? std::string() : std::string(rel.substr(0, schnitt));
}

bool lies_dateiangaben(const fs::path& pfad, std::uint64_t& groesse, std::int64_t& geaendert) {
    // A link whose target is gone fails here, and both output values then stay as they were.
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0) return false;
    groesse = static_cast<std::uint64_t>(st.st_size);
    // The kernel keeps the nanoseconds in [0, 1e9): tv_sec is already the second rounded down.
    geaendert = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    return true;
}

Bestand nimm_bestand_auf(const fs::path& quelle, const std::vector<std::string>& ausgeschlossen) {
    const Journal journal = lade_journal(quelle);
    const std::vector<std::string> formen = vergleichsformen(ausgeschlossen);
    const std::vector<std::string_view> ordner = dateien::komponenten(quelle.native());

    Bestand bestand;
    dateien::Archivliste liste = dateien::sammle_archiv(quelle);
    for (dateien::Ausgelassen& a : liste.ausgelassen)
        if (!liegt_ausgeschlossen(ordner, a.pfad, formen)) bestand.nicht_erfasst.push_back(std::move(a));
    for (fs::path& pfad : liste.dateien) {
        BestandDatei datei;
        if (!lies_dateiangaben(pfad, datei.groesse, datei.geaendert)) {
            // A file removed since the listing is simply gone; any other failure leaves one out.
            if (const int fehler = errno; fehler != ENOENT && !liegt_ausgeschlossen(ordner, pfad, formen))
                bestand.nicht_erfasst.push_back({std::move(pfad), dateien::Auslassung::DateiNichtLesbar, fehler});
            continue;
        }
        datei.rel = relative_bytes(ordner, pfad.native());
        if (!gemein::ist_utf8(datei.rel)) {
            if (!liegt_ausgeschlossen(ordner, pfad, formen)) bestand.ungueltige_namen.push_back(std::move(pfad));
            continue;
        }
        datei.pfad = std::move(pfad);
        if (ist_ausgeschlossen(datei.rel, formen)) {
            bestand.ausgeschlossen.push_back(std::move(datei));
            continue;
        }
        if (ist_bekannt(journal, datei.rel, datei.groesse, datei.geaendert)) ++bestand.bekannt;
        bestand.bytes += datei.groesse;
        bestand.dateien.push_back(std::move(datei));
    }
    return bestand;
}

}  // namespace archiv
