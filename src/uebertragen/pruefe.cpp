#include "uebertragen/pruefe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "dateien/auflisten.h"
#include "dateien/bereinige_name.h"
#include "dateien/dateiname.h"
#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/muster.h"
#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "gemein/text.h"
#include "job/pool.h"
#include "uebertragen/bericht.h"
#include "uebertragen/datei.h"
#include "uebertragen/pfade.h"

namespace uebertragen {

namespace {

constexpr std::size_t BLOCK = 1 << 20;

// Fills the buffer completely; false on an error or an early end of the file.
bool lies_voll(int fd, char* ziel, std::size_t laenge, int& fehler) {
    std::size_t gelesen = 0;
    while (gelesen < laenge) {
        const ssize_t n = ::read(fd, ziel + gelesen, laenge - gelesen);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fehler = n < 0 ? errno : EIO;  // shorter than it was a moment ago
            return false;
        }
        gelesen += static_cast<std::size_t>(n);
    }
    return true;
}

// Opened for reading without following a link and without blocking on a FIFO.
int oeffne(const std::filesystem::path& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

std::string hinweis_original(int fehler) { return fmt::format("Original: {}", dateien::os_fehlertext(fehler)); }

std::string hinweis_kopie(int fehler) {
    return fmt::format(fmt::runtime(einstellungen::tr("Kopie: {}", "Copy: {}")), dateien::os_fehlertext(fehler));
}

// Compares the original, read from its descriptor, with the start of the copy. The result is the
// status, with a hint when a read failed.
// The original's MD5 is taken on the way: the run writes it into its log row.
PaarStatus vergleiche(Paar& paar, int original, std::uint64_t groesse_original, int kopie,
                      std::uint64_t groesse_kopie) {
    thread_local std::vector<char> puffer_a(BLOCK), puffer_b(BLOCK);
    gemein::haltepunkt("liest");
    dateien::Md5Fortlaufend md5 = dateien::beginne_md5();
    for (std::uint64_t rest = groesse_original; rest > 0;) {
        const std::size_t laenge = static_cast<std::size_t>(std::min<std::uint64_t>(rest, BLOCK));
        int fehler = 0;
        if (!lies_voll(original, puffer_a.data(), laenge, fehler)) {
            paar.hinweis = hinweis_original(fehler);
            return PaarStatus::InhaltWeichtAb;
        }
        if (!lies_voll(kopie, puffer_b.data(), laenge, fehler)) {
            paar.hinweis = hinweis_kopie(fehler);
            return PaarStatus::InhaltWeichtAb;
        }
        if (std::memcmp(puffer_a.data(), puffer_b.data(), laenge) != 0) return PaarStatus::InhaltWeichtAb;
        dateien::fuege_an(md5, std::string_view(puffer_a.data(), laenge));
        rest -= laenge;
    }
    paar.md5 = dateien::md5_von(md5);
    if (groesse_kopie == groesse_original) return PaarStatus::WirdUmbenannt;
    if (dateien::endung(paar.original) == "pdf" && dateien::endung(paar.kopie) == "pdf")
        return PaarStatus::MitSchlagwoertern;
    return PaarStatus::InhaltWeichtAb;
}

void klassifiziere(Paar& paar) {
    dateien::Deskriptor original(oeffne(paar.original));
    struct stat st_original {};
    if (original.fd < 0) {
        // A link, a folder or nothing at all is no original; a file that cannot be opened is one.
        const int fehler = errno;
        struct stat st {};
        if (fehler == ELOOP || ::lstat(paar.original.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            paar.status = PaarStatus::OriginalNichtGefunden;
        } else {
            paar.status = PaarStatus::InhaltWeichtAb;
            paar.hinweis = hinweis_original(fehler);
        }
        return;
    }
    if (::fstat(original.fd, &st_original) != 0) {
        paar.status = PaarStatus::InhaltWeichtAb;
        paar.hinweis = hinweis_original(errno);
        return;
    }
    if (!S_ISREG(st_original.st_mode)) {
        paar.status = PaarStatus::OriginalNichtGefunden;
        return;
    }
    // Who the original is, before its bytes are compared: the run compares this again right before
    // it changes anything, so an edit during or after the comparison is found.
    paar.kennung = kennung_von(st_original);
    paar.groesse = paar.kennung->groesse;
    paar.geaendert = sekunden_von(st_original);

    dateien::Deskriptor kopie(oeffne(paar.kopie));
    struct stat st_kopie {};
    if (kopie.fd < 0 || ::fstat(kopie.fd, &st_kopie) != 0) {
        paar.status = PaarStatus::InhaltWeichtAb;
        paar.hinweis = hinweis_kopie(errno);
        return;
    }
    const auto groesse_kopie = static_cast<std::uint64_t>(st_kopie.st_size);
    if (groesse_kopie < paar.groesse) {
        paar.status = PaarStatus::InhaltWeichtAb;
        return;
    }
    paar.status = vergleiche(paar, original.fd, paar.groesse, kopie.fd, groesse_kopie);
}

// The stem an original with the extension `endung` is to get: the copy's, without the number a
// collision in the new archive added, as a safe name part the listings do not skip ("desktop (2)"
// of an .ini file must not become desktop.ini).
std::string vorgeschlagener_stamm(const std::filesystem::path& kopie, std::string_view endung) {
    return dateien::bereinige_sichtbar(dateien::ohne_ersten_treffer(nummern_muster(), dateistamm(kopie)),
                                       dateien::DATEINAME_ZEICHEN, endung);
}

// The path the name pass first tries for an original: in its folder, the copy's stem.
std::filesystem::path vorgeschlagener_pfad(const Paar& paar, const std::string& stamm) {
    return paar.original.parent_path() / nummerierter_name(stamm, dateien::endung(paar.original), 1);
}

// The group of the name the copy suggests for the pair, with the files in the original's folder
// under that name and its numbered forms listed, where an earlier run may have renamed it; none
// when that name is the original's own.
Namensgruppe* gruppe_des_vorschlags(const Paar& paar, Namensgruppen& gruppen) {
    const std::string endung = dateien::endung(paar.original);
    const std::string stamm = vorgeschlagener_stamm(paar.kopie, endung);
    const std::filesystem::path vorschlag = vorgeschlagener_pfad(paar, stamm);
    if (vorschlag == paar.original) return nullptr;
    const auto gruppe = gruppen.find(gemein::klein(dateien::pfadtext(vorschlag)));
    if (gruppe == gruppen.end()) return nullptr;
    liste_formen(gruppe->second, paar.original.parent_path(), stamm, endung);
    return &gruppe->second;
}

// An original that an earlier run renamed already: in its folder, under the name the copy suggests
// (or a numbered form of it, as the name pass gave it when others asked for the name too) and with
// the copy's content (with the tail, when it was transferred too). None otherwise.
std::optional<Paar> schon_umbenannt(const Paar& paar, const std::filesystem::path& alt, Namensgruppen& gruppen,
                                    const std::atomic<bool>& abbrechen) {
    Namensgruppe* gruppe = gruppe_des_vorschlags(paar, gruppen);
    if (!gruppe) return std::nullopt;
    const bool mit_anhang = dateien::endung(paar.original) == "pdf" && dateien::endung(paar.kopie) == "pdf";
    for (const Namensform* form : moegliche_originale(*gruppe, paar.kopie, mit_anhang, abbrechen)) {
        Paar umbenannt = paar;
        umbenannt.original = form->pfad;
        klassifiziere(umbenannt);
        if (umbenannt.status != PaarStatus::WirdUmbenannt && umbenannt.status != PaarStatus::MitSchlagwoertern) continue;
        umbenannt.hinweis = fmt::format(fmt::runtime(einstellungen::tr("schon umbenannt: {0}", "already renamed: {0}")),
                                        relativer_pfad(alt, umbenannt.original));
        return umbenannt;
    }
    return std::nullopt;
}

// A pair the run would refuse is not offered: an original that a folder link leads out of the old
// archive is none of its files, one whose path cannot stand in the log stays as it is.
void biete_nur_aenderbares_an(Paar& paar, const std::optional<std::filesystem::path>& kanonisches_alt) {
    if (paar.status != PaarStatus::WirdUmbenannt && paar.status != PaarStatus::MitSchlagwoertern) return;
    if (!kanonisches_alt || !liegt_wirklich_in(paar.original, *kanonisches_alt)) {
        paar.status = PaarStatus::OriginalNichtGefunden;
        paar.hinweis = ausserhalb_des_alten_archivs();
    } else if (auto grund = nicht_protokollierbar(paar.original)) {
        paar.status = PaarStatus::InhaltWeichtAb;
        paar.hinweis = std::move(*grund);
    }
}

bool gleich_bis_auf_ascii_gross(const std::string& a, const std::string& b) {
    return a.size() == b.size() && gemein::ascii_klein(a) == gemein::ascii_klein(b);
}

std::string fehler_stichprobe(std::size_t proben, std::size_t gefunden) {
    return fmt::format(
        fmt::runtime(einstellungen::tr(
            "Von {0} Stichproben-Dateien liegen nur {1} unter ihrem alten Namen im gew\u00e4hlten alten Archiv. "
            "Entweder ist es nicht der richtige Ordner, oder die Namen wurden schon \u00fcbertragen (dann ist "
            "nichts mehr zu tun).",
            "Of {0} sample files, only {1} are in the selected old archive under their old name. Either it is "
            "not the right folder, or the names have already been transferred (then there is nothing left to "
            "do).")),
        proben, gefunden);
}

// Up to 300 evenly spread pairs, against a wrong old archive: their originals are looked for by
// their metadata first, before any file is read. An original an earlier run renamed counts only
// once the workers found it with its copy's content; until then a file under the copy's name (or a
// numbered form of it) in its folder may be it.
struct Stichprobe {
    std::vector<std::size_t> positionen;
    std::vector<bool> unter_altem_namen;
    std::size_t alte_namen = 0;
    std::size_t vielleicht_umbenannt = 0;
};

Stichprobe nimm_stichprobe(const std::vector<Zuordnung>& zuordnungen, const std::filesystem::path& alt,
                           const std::filesystem::path& neu, Namensgruppen& gruppen) {
    Stichprobe probe;
    const std::size_t schritt = std::max<std::size_t>(zuordnungen.size() / 200, 1);
    for (std::size_t i = 0; i < zuordnungen.size(); i += schritt) {
        Paar paar;
        paar.original = verbinde_relativ(alt, zuordnungen[i].alt);
        struct stat st {};
        const bool da = ::stat(paar.original.c_str(), &st) == 0;
        probe.positionen.push_back(i);
        probe.unter_altem_namen.push_back(da);
        if (da) {
            ++probe.alte_namen;
            continue;
        }
        paar.kopie = kopie_pfad(neu, zuordnungen[i].neu);
        if (!ist_gewoehnliche_datei(paar.kopie)) continue;
        if (const auto* gruppe = gruppe_des_vorschlags(paar, gruppen); gruppe && !gruppe->formen.empty())
            ++probe.vielleicht_umbenannt;
    }
    return probe;
}

// Fewer than a quarter of the samples found: the wrong old archive. `gefunden` counts those found
// beside the ones under their old names.
std::optional<std::string> zu_wenige(const Stichprobe& probe, std::size_t gefunden) {
    const std::size_t proben = probe.positionen.size();
    if (4 * (probe.alte_namen + gefunden) < proben) return fehler_stichprobe(proben, probe.alte_namen + gefunden);
    return std::nullopt;
}

bool ueberschneiden_sich(const std::filesystem::path& alt, const std::filesystem::path& neu) {
    if (liegt_in(alt, neu) || liegt_in(neu, alt)) return true;
    // Also through links: two names of one folder are one folder.
    const auto a = kanonischer_ordner(alt), n = kanonischer_ordner(neu);
    return a && n && (liegt_in(*a, *n) || liegt_in(*n, *a));
}

}  // namespace

std::optional<std::filesystem::path> Namensindex::finde(const std::string& dateiname) {
    std::lock_guard<std::mutex> g(sperre);
    if (!namen) {
        namen.emplace();
        // The archive's own files, as its inventory takes them: a link leads to a file listed
        // where it lies, or out of the archive.
        for (auto& pfad : dateien::sammle_archiv(archiv).dateien)
            (*namen)[gemein::klein(dateien::dateiname(pfad))].push_back(std::move(pfad));
    }
    const auto treffer = namen->find(gemein::klein(dateiname));
    if (treffer == namen->end() || treffer->second.size() != 1) return std::nullopt;
    return treffer->second.front();
}

Namensgruppen namensgruppen(const std::vector<Zuordnung>& zuordnungen, const std::filesystem::path& alt,
                            const std::filesystem::path& neu) {
    Namensgruppen gruppen;
    for (const Zuordnung& z : zuordnungen) {
        Paar paar;
        paar.original = verbinde_relativ(alt, z.alt);
        paar.kopie = kopie_pfad(neu, z.neu);
        const std::string stamm = vorgeschlagener_stamm(paar.kopie, dateien::endung(paar.original));
        ++gruppen[gemein::klein(dateien::pfadtext(vorgeschlagener_pfad(paar, stamm)))].paare;
    }
    return gruppen;
}

bool name_weicht_ab(const Paar& paar) {
    return !gleich_bis_auf_ascii_gross(dateien::dateiname(paar.original), dateien::dateiname(paar.kopie));
}

bool ziel_vergeben(const std::set<std::string>& reserviert, const std::filesystem::path& kandidat) {
    return reserviert.count(gemein::klein(dateien::pfadtext(kandidat))) > 0;
}

GeprueftesPaar pruefe_paar(const Zuordnung& zuordnung, const std::filesystem::path& alt, const std::filesystem::path& neu,
                           const std::optional<std::filesystem::path>& kanonisches_alt, Namensgruppen& gruppen,
                           Namensindex& index, const std::atomic<bool>& abbrechen) {
    Paar paar;
    paar.kopie = kopie_pfad(neu, zuordnung.neu);
    paar.original = verbinde_relativ(alt, zuordnung.alt);
    paar.status = PaarStatus::KopieFehlt;
    if (ist_gewoehnliche_datei(paar.kopie)) {
        if (!ist_gewoehnliche_datei(paar.original)) {
            if (auto umbenannt = schon_umbenannt(paar, alt, gruppen, abbrechen)) {
                umbenannt->ziel = umbenannt->original;
                biete_nur_aenderbares_an(*umbenannt, kanonisches_alt);
                return {std::move(*umbenannt), true};
            }
            if (auto gefunden = index.finde(dateien::dateiname(paar.original))) {
                paar.original = std::move(*gefunden);
                paar.hinweis = fmt::format(fmt::runtime(einstellungen::tr("gefunden unter {0}", "found at {0}")),
                                           relativer_pfad(alt, paar.original));
            }
        }
        klassifiziere(paar);
        if (paar.status == PaarStatus::OriginalNichtGefunden) paar.hinweis.reset();  // what was found is no file
        biete_nur_aenderbares_an(paar, kanonisches_alt);
    } else if (auto st = lies_eintrag(paar.original); st && S_ISREG(st->st_mode)) {
        paar.groesse = static_cast<std::uint64_t>(st->st_size);
        paar.geaendert = sekunden_von(*st);
    }
    paar.ziel = paar.original;
    return {std::move(paar), false};
}

void vergib_ziele(std::vector<Paar>& paare, const std::filesystem::path& alt) {
    std::vector<std::size_t> reihenfolge(paare.size());
    std::iota(reihenfolge.begin(), reihenfolge.end(), 0);
    std::vector<bool> weicht_ab(paare.size());
    for (std::size_t i = 0; i < paare.size(); ++i) weicht_ab[i] = name_weicht_ab(paare[i]);
    std::stable_sort(reihenfolge.begin(), reihenfolge.end(),
                     [&](std::size_t a, std::size_t b) { return !weicht_ab[a] && weicht_ab[b]; });

    std::set<std::string> reserviert;
    const Belegt vergeben = [&](const std::filesystem::path& k) { return ziel_vergeben(reserviert, k); };
    Namensvergabe vergabe;  // many originals of one folder asking for one name cost no more than one each
    for (const std::size_t i : reihenfolge) {
        Paar& paar = paare[i];
        if (paar.status != PaarStatus::WirdUmbenannt && paar.status != PaarStatus::MitSchlagwoertern) continue;
        const std::filesystem::path ordner = paar.original.has_parent_path() ? paar.original.parent_path() : alt;
        const std::string endung = dateien::endung(paar.original);
        const std::string kopie_stamm = dateistamm(paar.kopie);
        const std::string stamm = vorgeschlagener_stamm(paar.kopie, endung);
        // A kept name that sanitising alone would change (two blanks, a ":") is right already: the copy
        // carries it as it is, and turning it into a name neither of the two has is no transfer. So is
        // the copy's own name: a number in it ("Foto (2)") is then the file's own, not one added for a
        // collision in the new archive.
        const std::string eigener_stamm = dateistamm(paar.original);
        if (eigener_stamm == kopie_stamm || eigener_stamm == stamm ||
            dateien::bereinige_name(eigener_stamm, dateien::DATEINAME_ZEICHEN) == stamm) {
            if (paar.status == PaarStatus::WirdUmbenannt) paar.status = PaarStatus::SchonErledigt;
        } else {
            paar.ziel = freier_pfad(vergabe, ordner, stamm, endung, vergeben, paar.original);
            // The name with the number the run would give it on a collision: an earlier run gave it
            // that one already, so there is nothing to rename.
            if (paar.ziel == paar.original && paar.status == PaarStatus::WirdUmbenannt)
                paar.status = PaarStatus::SchonErledigt;
        }
        reserviert.insert(gemein::klein(dateien::pfadtext(paar.ziel)));
    }
}

std::string abgebrochen_text() { return einstellungen::tr("Abgebrochen.", "Cancelled."); }

gemein::Resultat<Vorschau> pruefe(const std::filesystem::path& alt, const std::filesystem::path& neu,
                                  const job::Absender& an, const std::atomic<bool>& abbrechen) {
    if (ueberschneiden_sich(alt, neu))
        return gemein::fehler(einstellungen::tr(
            "Altes und neues Archiv \u00fcberschneiden sich \u2013 bitte zwei getrennte Ordner w\u00e4hlen.",
            "Old and new archive overlap \u2013 please choose two separate folders."));
    auto zuordnungen = lies_bericht(neu);
    if (!zuordnungen) return gemein::fehler(zuordnungen.fehler());
    const std::size_t n = zuordnungen->size();
    job::sende_zeile(an, einstellungen::tr("Bericht", "Report"),
                     fmt::format(fmt::runtime(einstellungen::tr("{0} Zuordnungen gelesen", "{0} mappings read")), n),
                     job::ProtokollArt::Info);
    Namensgruppen gruppen = namensgruppen(*zuordnungen, alt, neu);
    const Stichprobe probe = nimm_stichprobe(*zuordnungen, alt, neu, gruppen);
    if (auto fehler = zu_wenige(probe, probe.vielleicht_umbenannt)) return gemein::fehler(std::move(*fehler));

    job::sende_gesamt(an, n);
    Namensindex index;
    index.archiv = alt;
    const auto kanonisches_alt = kanonischer_ordner(alt);
    auto plaetze = job::verarbeite_parallel(
        n, job::UEBERTRAG_ARBEITER, abbrechen, an,
        [&](std::size_t i) { return pruefe_paar((*zuordnungen)[i], alt, neu, kanonisches_alt, gruppen, index, abbrechen); },
        [&](std::size_t i) { return (*zuordnungen)[i].alt; });
    if (abbrechen.load()) return gemein::fehler(abgebrochen_text());
    // A sample an earlier run renamed counts once its original was found with its copy's content.
    std::size_t umbenannt_gefunden = 0;
    for (std::size_t j = 0; j < probe.positionen.size(); ++j) {
        const auto& platz = plaetze[probe.positionen[j]];
        umbenannt_gefunden += !probe.unter_altem_namen[j] && platz && platz->schon_umbenannt;
    }
    if (auto fehler = zu_wenige(probe, umbenannt_gefunden)) return gemein::fehler(std::move(*fehler));

    Vorschau vorschau{alt, neu, {}};
    vorschau.paare.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (plaetze[i]) {
            vorschau.paare.push_back(std::move(plaetze[i]->paar));
            continue;
        }
        // The pair's work failed unexpectedly (its error line is in the log): it changes nothing.
        Paar paar;
        paar.kopie = kopie_pfad(neu, (*zuordnungen)[i].neu);
        paar.original = paar.ziel = verbinde_relativ(alt, (*zuordnungen)[i].alt);
        paar.status = PaarStatus::InhaltWeichtAb;
        paar.hinweis = einstellungen::tr("nicht gepr\u00fcft", "not checked");
        vorschau.paare.push_back(std::move(paar));
    }
    vergib_ziele(vorschau.paare, alt);
    std::stable_sort(vorschau.paare.begin(), vorschau.paare.end(),
                     [](const Paar& a, const Paar& b) { return a.original < b.original; });
    return vorschau;
}

}  // namespace uebertragen
