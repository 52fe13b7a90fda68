/*
 * Turns the CSV report of a new archive into pairs of new and old path, and finds the copy on disk
 * that a new path means. lies_bericht checks encoding and header, then calls naechste_zuordnung
 * until it gives none. Unusable rows are dropped silently there, so rows cause an error only when
 * none is left. kopie_pfad checks a path again after splitting it at backslashes, since that
 * creates new pieces.
 */
#include "uebertragen/bericht.h"

#include <sys/stat.h>

#include <algorithm>
#include <fmt/format.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "uebertragen/datei.h"
#include "uebertragen/pfade.h"

namespace uebertragen {

namespace {

std::string mit_bericht(const char* deutsch, const char* englisch) {
    return fmt::format(fmt::runtime(einstellungen::tr(deutsch, englisch)), BERICHT_DATEI);
}

// lstat does not follow links, so a symbolic link counts as an entry even when its target is gone.
bool existiert(const std::filesystem::path& pfad) {
    struct stat st {};
    return ::lstat(pfad.c_str(), &st) == 0;
}

}  // namespace

bool ist_sicherer_relativer_pfad(std::string_view relativ) {
    std::size_t i = 0;
    while (true) {
        // Without a further "/" find gives npos, and min turns that into the end of the text. For
        // "a/" the second round starts at the end and sees an empty piece, so the path is refused;
        // an empty path fails in the first round.
        const std::size_t ende = std::min(relativ.find('/', i), relativ.size());
        const std::string_view teil = relativ.substr(i, ende - i);
        if (teil.empty() || teil == "." || teil == ".." || teil.find('\0') != std::string_view::npos) return false;
        if (ende == relativ.size()) return true;
        i = ende + 1;
    }
}

std::optional<Zuordnung> naechste_zuordnung(const std::vector<Textzeile>& zeilen, std::size_t& pos) {
    while (pos < zeilen.size()) {
        // pos moves on before the row is judged, so a skipped row is not read again.
        auto felder = csv_felder(zeilen[pos++].text);
        if (felder.size() < 3 || felder[2] != "kopiert") continue;
        if (!ist_sicherer_relativer_pfad(felder[0]) || !ist_sicherer_relativer_pfad(felder[1])) continue;
        return Zuordnung{std::move(felder[0]), std::move(felder[1])};
    }
    return std::nullopt;
}

gemein::Resultat<std::vector<Zuordnung>> lies_bericht(const std::filesystem::path& neues_archiv) {
    const auto text = lies_datei(neues_archiv / BERICHT_DATEI);
    if (!text || !gemein::ist_utf8(*text))
        return gemein::fehler(mit_bericht("Im gew\u00e4hlten neuen Archiv fehlt {0}.", "{0} is missing in the selected new archive."));
    const auto zeilen = zerlege_zeilen(*text);
    const auto kopf = zeilen.empty() ? std::vector<std::string>{} : csv_felder(zeilen[0].text);
    if (kopf.size() < 2 || kopf[0] != "Neuer Pfad" || kopf[1] != "Alter Pfad")
        return gemein::fehler(mit_bericht("{0} hat ein unbekanntes Format.", "{0} has an unknown format."));
    std::vector<Zuordnung> zuordnungen;
    // Row 0 is the header checked above.
    std::size_t pos = 1;
    while (auto z = naechste_zuordnung(zeilen, pos)) zuordnungen.push_back(std::move(*z));
    if (zuordnungen.empty())
        return gemein::fehler(mit_bericht("{0} enth\u00e4lt keine kopierten Dateien.", "{0} contains no copied files."));
    return zuordnungen;
}

std::filesystem::path kopie_pfad(const std::filesystem::path& neues_archiv, const std::string& neu) {
    std::filesystem::path pfad = verbinde_relativ(neues_archiv, neu);
    if (neu.find('/') != std::string::npos || neu.find('\\') == std::string::npos || existiert(pfad)) return pfad;
    std::string windows = neu;
    std::replace(windows.begin(), windows.end(), '\\', '/');
    // Windows names hold no ":", so one there is a drive or a stream, never a relative name.
    if (!ist_sicherer_relativer_pfad(windows) || windows.find(':') != std::string::npos) return pfad;
    std::filesystem::path getrennt = verbinde_relativ(neues_archiv, windows);
    // "A\b.pdf" becomes "A/b.pdf" only if that entry exists; otherwise the path stays as the
    // report has it.
    return existiert(getrennt) ? getrennt : pfad;
}

}  // namespace uebertragen
