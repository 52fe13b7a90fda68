#include "uebertragen/pfade.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "dateien/fehler.h"
#include "dateien/pfadteile.h"
#include "dateien/umbenennen.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace uebertragen {

namespace {

// Components of path starting with those of the folder; the count of matched components, or none.
std::optional<std::size_t> gemeinsamer_anfang(const std::vector<std::string_view>& pfad,
                                              const std::vector<std::string_view>& ordner) {
    // Whole components are compared, so /a/bc does not count as lying in /a/b, as a plain text
    // prefix would.
    if (ordner.size() > pfad.size()) return std::nullopt;
    for (std::size_t i = 0; i < ordner.size(); ++i)
        if (pfad[i] != ordner[i]) return std::nullopt;
    return ordner.size();
}

// Holds a reference, so the path must live as long as the search that uses it.
struct Eigener {
    const std::filesystem::path& pfad;
    std::string klein;  // its text form, lower-cased once for all candidates
};

// Names a rename met taken although the search found them free: taken meanwhile, or a placeholder
// of a rename whose process is gone that the rename could not remove after all (a share whose
// server refuses what the folder's bits allow).
using Vergeblich = std::set<std::filesystem::path>;

bool ist_frei(const std::filesystem::path& kandidat, const Belegt& belegt, const std::optional<Eigener>& eigener,
              const Vergeblich& vergeblich) {
    if (vergeblich.contains(kandidat)) return false;
    struct stat st {};
    // The placeholder of an interrupted rename is removed by the rename that meets it, where it may.
    const bool vorhanden = ::lstat(kandidat.c_str(), &st) == 0 &&
                           !(S_ISLNK(st.st_mode) && dateien::ist_entfernbarer_platzhalter(kandidat));
    if (eigener && gemein::klein(dateien::pfadtext(kandidat)) == eigener->klein) {
        // Names differing in case are different files here: only a missing entry or the own entry is
        // free, not another hard link of the own file.
        if (!vorhanden || dateien::selber_eintrag(eigener->pfad, kandidat)) return true;
    }
    if (vorhanden) return false;
    return !belegt || !belegt(kandidat);
}

std::optional<Eigener> eigener_von(const std::optional<std::filesystem::path>& eigener) {
    if (!eigener) return std::nullopt;
    return Eigener{*eigener, gemein::klein(dateien::pfadtext(*eigener))};
}

std::filesystem::path kandidat(const std::filesystem::path& ordner, const std::string& stamm,
                               const std::string& endung, int nummer) {
    return ordner / nummerierter_name(stamm, endung, nummer);
}

// The number of the first free one of the stem's names from `ab` on.
std::optional<int> erste_freie_nummer(const std::filesystem::path& ordner, const std::string& stamm,
                                      const std::string& endung, const Belegt& belegt,
                                      const std::optional<Eigener>& eigen, const Vergeblich& vergeblich, int ab) {
    for (int n = ab; n <= 9999; ++n)
        if (ist_frei(kandidat(ordner, stamm, endung, n), belegt, eigen, vergeblich)) return n;
    return std::nullopt;
}

std::optional<std::filesystem::path> suche(const std::filesystem::path& ordner, const std::string& stamm,
                                           const std::string& endung, const Belegt& belegt,
                                           const std::optional<std::filesystem::path>& eigener,
                                           const Vergeblich& vergeblich) {
    const auto n = erste_freie_nummer(ordner, stamm, endung, belegt, eigener_von(eigener), vergeblich, 1);
    if (!n) return std::nullopt;
    return kandidat(ordner, stamm, endung, *n);
}

}  // namespace

bool liegt_in(const std::filesystem::path& pfad, const std::filesystem::path& ordner) {
    return gemeinsamer_anfang(dateien::komponenten(pfad.native()), dateien::komponenten(ordner.native())).has_value();
}

std::string nummerierter_name(const std::string& stamm, const std::string& endung, int nummer) {
    const std::string s = nummer == 1 ? stamm : fmt::format("{} ({})", stamm, nummer);
    return endung.empty() ? s : fmt::format("{}.{}", s, endung);
}

std::string dateistamm(const std::filesystem::path& pfad) {
    auto name = dateien::letzte_komponente(pfad.native());
    if (!name) return "";
    std::string_view stamm = *name;
    const std::size_t punkt = stamm.rfind('.');
    // A dot at position 0 does not start an extension: ".profil" stays whole, while "a.tar.gz"
    // gives "a.tar".
    if (punkt != std::string_view::npos && punkt > 0) stamm = stamm.substr(0, punkt);
    return gemein::utf8_verlustbehaftet(stamm);
}

std::optional<std::filesystem::path> suche_freien_pfad(const std::filesystem::path& ordner, const std::string& stamm,
                                                       const std::string& endung, const Belegt& belegt,
                                                       const std::optional<std::filesystem::path>& eigener) {
    return suche(ordner, stamm, endung, belegt, eigener, {});
}

std::filesystem::path freier_pfad(const std::filesystem::path& ordner, const std::string& stamm,
                                  const std::string& endung, const Belegt& belegt,
                                  const std::optional<std::filesystem::path>& eigener) {
    if (auto frei = suche_freien_pfad(ordner, stamm, endung, belegt, eigener)) return *frei;
    return kandidat(ordner, stamm, endung, 1);
}

namespace {

// Which of the stem's names the own path is, up to letter case (its number read from its name).
std::optional<int> eigene_nummer(const std::filesystem::path& ordner, const std::string& stamm,
                                 const std::string& endung, const Eigener& eigen) {
    const auto ist_es = [&](int n) { return gemein::klein(dateien::pfadtext(kandidat(ordner, stamm, endung, n))) == eigen.klein; };
    if (ist_es(1)) return 1;
    const std::string name = endung.empty() ? dateien::pfadtext(eigen.pfad.filename()) : dateistamm(eigen.pfad);
    const std::size_t auf = name.rfind(" (");
    if (auf == std::string::npos || !name.ends_with(')')) return std::nullopt;
    const std::string ziffern = name.substr(auf + 2, name.size() - auf - 3);
    if (ziffern.empty() || ziffern.size() > 4 || ziffern[0] == '0' ||
        ziffern.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(ziffern);
    if (n < 2 || !ist_es(n)) return std::nullopt;
    return n;
}

}  // namespace

std::filesystem::path freier_pfad(Namensvergabe& vergabe, const std::filesystem::path& ordner, const std::string& stamm,
                                  const std::string& endung, const Belegt& belegt,
                                  const std::optional<std::filesystem::path>& eigener) {
    const std::optional<Eigener> eigen = eigener_von(eigener);
    int& ab = vergabe.weiter.try_emplace(kandidat(ordner, stamm, endung, 1).native(), 1).first->second;
    // Every name before `ab` was taken for an earlier search and is so still, but for its own file:
    // that one is the first free name when it is free.
    if (eigen)
        if (const auto n = eigene_nummer(ordner, stamm, endung, *eigen); n && *n < ab)
            if (auto eigener_name = kandidat(ordner, stamm, endung, *n); ist_frei(eigener_name, belegt, eigen, {}))
                return eigener_name;
    const auto n = erste_freie_nummer(ordner, stamm, endung, belegt, eigen, {}, ab);
    ab = n.value_or(10000);
    return kandidat(ordner, stamm, endung, n.value_or(1));
}

gemein::Resultat<std::filesystem::path> umbenennen_auf_freien_pfad(
    const std::filesystem::path& von, const std::filesystem::path& ordner, const std::string& stamm,
    const std::string& endung, const Belegt& belegt, const std::optional<std::filesystem::path>& eigener) {
    // Each failed try takes one more name out of the search, so there are at most as many tries
    // as names.
    Vergeblich vergeblich;
    for (int versuch = 0; versuch < 9999; ++versuch) {
        auto ziel = suche(ordner, stamm, endung, belegt, eigener, vergeblich);
        if (!ziel) return gemein::fehler(dateien::os_fehlertext(EEXIST));
        std::error_code fehler;
        if (dateien::umbenennen_ohne_ersetzen(von, *ziel, fehler)) return *ziel;
        // Taken since the search, or held by what the rename could not remove: passed by from now on.
        if (fehler != std::errc::file_exists) return gemein::fehler(dateien::os_fehlertext(fehler));
        vergeblich.insert(*ziel);
    }
    return gemein::fehler(dateien::os_fehlertext(EEXIST));
}

std::string relativer_pfad(const std::filesystem::path& basis, const std::filesystem::path& pfad) {
    const auto teile = dateien::komponenten(pfad.native());
    const auto anfang = gemeinsamer_anfang(teile, dateien::komponenten(basis.native()));
    // A path outside the base comes back as its full text, so callers cannot take each result for
    // a relative one.
    if (!anfang) return dateien::pfadtext(pfad);
    std::string rest;
    // Starts behind the base's components: base /a and path /a/b/c.pdf give "b/c.pdf", and the
    // base itself leaves nothing.
    for (std::size_t i = *anfang; i < teile.size(); ++i) {
        if (!rest.empty()) rest += '/';
        rest += teile[i];
    }
    return gemein::utf8_verlustbehaftet(rest);
}

std::filesystem::path verbinde_relativ(const std::filesystem::path& basis, const std::string& relativ) {
    std::filesystem::path ergebnis = basis;
    std::size_t i = 0;
    // The last piece sets i to size + 1, which ends the loop; an empty text passes once and adds
    // nothing.
    while (i <= relativ.size()) {
        std::size_t ende = relativ.find('/', i);
        if (ende == std::string::npos) ende = relativ.size();
        // A piece holds no "/", so appending it cannot replace the base as an absolute path would:
        // "/x/../y" on base /b gives /b/x/y, with ".." dropped and not resolved.
        const std::string_view teil = std::string_view(relativ).substr(i, ende - i);
        // A stored relative path comes from a file anyone may edit: it must not lead out of the base.
        if (!teil.empty() && teil != "." && teil != "..") ergebnis /= std::string(teil);
        i = ende + 1;
    }
    return ergebnis;
}

std::string ersetzen_fehlgeschlagen(const std::filesystem::path& nebendatei, const std::error_code& fehler) {
    // A separate error code keeps a failed removal from hiding why the rename failed, which is
    // what the message reports.
    std::error_code ignoriert;
    std::filesystem::remove(nebendatei, ignoriert);
    return fmt::format(fmt::runtime(einstellungen::tr("ersetzen: {0}", "replacing: {0}")),
                       dateien::os_fehlertext(fehler));
}

}  // namespace uebertragen
