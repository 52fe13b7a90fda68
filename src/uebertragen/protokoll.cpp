#include "uebertragen/protokoll.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "dateien/dateiname.h"
#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/pfadteile.h"
#include "einstellungen/datenordner.h"
#include "einstellungen/sprache.h"
#include "gemein/csv.h"
#include "gemein/haltepunkt.h"
#include "gemein/text.h"
#include "uebertragen/datei.h"

namespace uebertragen {

namespace {

// Takes the error number as a value, so callers can save errno before other calls overwrite it.
std::string mit_fehler(const char* deutsch, const char* englisch, int errnum) {
    return fmt::format(fmt::runtime(einstellungen::tr(deutsch, englisch)), dateien::os_fehlertext(errnum));
}

// "Protokoll: {0}" with the error text.
std::string protokollfehler(const std::string& text) {
    return fmt::format(fmt::runtime(einstellungen::tr("Protokoll: {0}", "Log: {0}")), text);
}

// Digits with an optional leading "+", up to the largest 64-bit number.
std::optional<std::uint64_t> als_zahl(std::string_view text) {
    // One sign at most is removed; "++5" then fails the digit test.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t wert = 0;
    const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
    // from_chars reports a number that does not fit: 18446744073709551615 passes, one more is
    // refused.
    if (fehler != std::errc() || ende != text.data() + text.size()) return std::nullopt;
    return wert;
}

// Upper-case digits are refused, so two sums can be compared as plain text.
bool ist_md5(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// An absolute path of plain components: no empty, "." or ".." piece, no line break, no NUL.
bool ist_sauberer_pfad(std::string_view text) {
    // The length test refuses "/" alone, which names no file.
    if (!text.starts_with('/') || text.size() < 2 || text.ends_with('/')) return false;
    if (gemein::hat_zeilenumbruch(text) || text.find('\0') != std::string_view::npos) return false;
    std::size_t i = 1;
    while (i <= text.size()) {
        const std::size_t ende = std::min(text.find('/', i), text.size());
        const std::string_view teil = text.substr(i, ende - i);
        // An empty piece means a doubled slash, as in "/a//b".
        if (teil.empty() || teil == "." || teil == "..") return false;
        i = ende + 1;
    }
    return true;
}

// Needs a "/" in the text, which ist_sauberer_pfad has ensured. For "/a.pdf" the folder is the
// empty text, which still compares correctly.
std::string_view ordner_von(std::string_view text) { return text.substr(0, text.rfind('/')); }

// What the header says the rows hold.
enum class Format {
    FuenfSpalten,  // sizes and MD5 before content was appended
    NurErgaenzt,   // also after, for appended content only
    Voll,          // before and after for every row
};

std::optional<Format> format_von(std::string_view kopf) {
    if (kopf == PROTOKOLL_KOPF) return Format::Voll;
    if (kopf == PROTOKOLL_KOPF_NUR_ERGAENZT) return Format::NurErgaenzt;
    if (kopf == PROTOKOLL_KOPF_KURZ) return Format::FuenfSpalten;
    return std::nullopt;
}

// The entry of one row, or none when the row does not hold what the run writes.
std::optional<Protokolleintrag> eintrag_aus(const std::vector<std::string>& f, Format format) {
    const bool lang = format != Format::FuenfSpalten;
    if (f.size() < (lang ? 7u : 5u)) return std::nullopt;
    if (!ist_sauberer_pfad(f[0]) || !ist_sauberer_pfad(f[1]) || ordner_von(f[0]) != ordner_von(f[1])) return std::nullopt;
    Protokolleintrag e;
    e.vorher = f[0];
    e.nachher = f[1];
    e.ergaenzt = f[4] == "ja";
    if (!e.ergaenzt) {
        // In a log of five columns anything but "ja" means nothing to cut; the others write "nein".
        if (lang && f[4] != "nein") return std::nullopt;
        if (format != Format::Voll) return e;
    } else if (dateien::endung(e.vorher) != "pdf" || dateien::endung(e.nachher) != "pdf") {
        return std::nullopt;
    }
    const auto alt = als_zahl(f[2]);
    if (!alt || !ist_md5(f[3])) return std::nullopt;
    e.alte_groesse = *alt;
    e.alte_md5 = f[3];
    if (lang) {
        const auto neu = als_zahl(f[5]);
        if (!neu || !ist_md5(f[6])) return std::nullopt;
        // Appended content makes the file longer; a rename alone leaves it as it was.
        if (e.ergaenzt ? *neu <= *alt : (*neu != *alt || f[6] != f[3])) return std::nullopt;
        e.neue_groesse = *neu;
        e.neue_md5 = f[6];
    }
    return e;
}

}  // namespace

std::filesystem::path protokollordner() { return einstellungen::datenordner() / "uebertragungen"; }

std::string protokollzeile(const Protokolleintrag& e) {
    std::string zeile = csv_feld(dateien::pfadtext(e.vorher)) + ";" + csv_feld(dateien::pfadtext(e.nachher)) + ";";
    zeile += fmt::format("{};{};{};{};{}\n", e.alte_groesse, e.alte_md5, e.ergaenzt ? "ja" : "nein",
                         e.neue_groesse.value_or(0), e.neue_md5);
    return zeile;
}

Protokoll::~Protokoll() {
    if (fd >= 0) ::close(fd);
}

std::string protokollname(const std::tm& zeit, int nummer) {
    char stempel[32];
    std::strftime(stempel, sizeof stempel, "%Y-%m-%d_%H-%M-%S", &zeit);
    // "." sorts before "_", so the unnumbered log comes before "_002", and three digits keep
    // "_010" behind "_009". protokolldateien relies on this order.
    return nummer <= 1 ? fmt::format("{}.csv", stempel) : fmt::format("{}_{:03}.csv", stempel, nummer);
}

gemein::Erfolg lege_protokoll_an(Protokoll& p, const std::filesystem::path& ordner, const std::tm& zeit) {
    std::error_code ec;
    std::filesystem::create_directories(ordner, ec);
    if (ec) return gemein::fehler(mit_fehler("Protokollordner: {0}", "Log folder: {0}", ec.value()));
    // Two runs may start within one second: the later one takes the next number, never the same file.
    int fehler = EEXIST;
    // Another number is tried only while the name exists; a different error, such as a missing
    // permission, ends the loop at once.
    for (int nummer = 1; nummer <= 999 && fehler == EEXIST; ++nummer) {
        p.pfad = ordner / protokollname(zeit, nummer);
        // O_EXCL makes creating and claiming the name one step, even between processes. O_APPEND
        // puts each row at the current end; after a cut by ftruncate the old offset would
        // otherwise leave a gap of zero bytes.
        p.fd = ::open(p.pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0644);
        fehler = p.fd < 0 ? errno : 0;
    }
    if (p.fd < 0) return gemein::fehler(mit_fehler("Protokoll anlegen: {0}", "Creating log: {0}", fehler));
    gemein::haltepunkt("protokoll_angelegt");
    const std::string kopf = std::string(gemein::CSV_BOM) + std::string(PROTOKOLL_KOPF) + "\n";
    if (!dateien::schreibe_alles(p.fd, kopf) || !dateien::synchronisiere(p.fd))
        return gemein::fehler(mit_fehler("Protokoll: {0}", "Log: {0}", errno));
    // Syncing the file does not secure its name; the folder's entry has to reach the disk as well.
    dateien::synchronisiere_ordner(ordner);
    // Set after header and sync succeeded, so later cuts cannot reach into the header.
    p.laenge = static_cast<off_t>(kopf.size());
    return {};
}

gemein::Erfolg schreibe_zeile(Protokoll& p, std::string_view zeile) {
    if (p.defekt) return gemein::fehler(protokollfehler(*p.defekt));
    if (dateien::schreibe_alles(p.fd, zeile) && dateien::synchronisiere(p.fd)) {
        p.laenge += static_cast<off_t>(zeile.size());
        return {};
    }
    p.defekt = dateien::os_fehlertext(errno);
    // A half row would join the next one into a line the undo cannot read.
    if (::ftruncate(p.fd, p.laenge) == 0) (void)dateien::synchronisiere(p.fd);
    return gemein::fehler(protokollfehler(*p.defekt));
}

void nimm_zeile_zurueck(Protokoll& p, off_t bis) {
    if (::ftruncate(p.fd, bis) == 0 && dateien::synchronisiere(p.fd)) {
        p.laenge = bis;
        return;
    }
    // The row may stay or go, its change did not happen: the undo finds that and says so. But the
    // next row would be placed by a length no longer known.
    p.defekt = dateien::os_fehlertext(errno);
}

bool ist_defekt(Protokoll& p) {
    std::lock_guard<std::mutex> g(p.sperre);
    return p.defekt.has_value();
}

std::optional<std::filesystem::path> naechste_protokolldatei(std::filesystem::directory_iterator& eintraege) {
    std::error_code ec;
    for (; eintraege != std::filesystem::directory_iterator(); eintraege.increment(ec)) {
        if (ec) return std::nullopt;
        // A copy, because advancing the iterator changes the entry it refers to.
        const std::filesystem::path pfad = eintraege->path();
        if (dateien::endung(pfad) == "csv") {
            // Advances before returning, so the next call with the same iterator starts behind
            // this entry.
            eintraege.increment(ec);
            if (ec) eintraege = std::filesystem::directory_iterator();
            return pfad;
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> protokolldateien(const std::filesystem::path& ordner) {
    std::vector<std::filesystem::path> pfade;
    std::error_code ec;
    std::filesystem::directory_iterator eintraege(ordner, ec);
    if (ec) return pfade;
    while (auto p = naechste_protokolldatei(eintraege)) pfade.push_back(std::move(*p));
    // The names begin with the start time from year to second, so sorting by name sorts by time.
    std::stable_sort(pfade.begin(), pfade.end());
    std::reverse(pfade.begin(), pfade.end());
    return pfade;
}

std::optional<std::vector<std::string>> naechste_protokollzeile(const std::vector<Textzeile>& zeilen, std::size_t& pos,
                                                                std::size_t& ueberspringen,
                                                                std::vector<UebergangeneZeile>* uebergangen) {
    pos += std::min(ueberspringen, zeilen.size() - std::min(pos, zeilen.size()));
    ueberspringen = 0;
    while (pos < zeilen.size()) {
        const Textzeile& zeile = zeilen[pos++];
        auto felder = csv_felder(zeile.text);
        if (felder.size() > 4) return felder;
        if (uebergangen && !zeile.text.empty())
            uebergangen->push_back({pos, gemein::utf8_verlustbehaftet(zeile.text), false});
    }
    return std::nullopt;
}

gemein::Resultat<Protokollinhalt> lies_protokoll(const std::filesystem::path& pfad) {
    auto gelesen = lies_datei(pfad);
    if (!gelesen) return gemein::fehler(protokollfehler(gelesen.fehler()));
    std::string_view text = *gelesen;
    // A run stopped while it created its log left at most the beginning of the header. It changed
    // nothing (a row is on disk before its change), so there is nothing to give back.
    const std::string kopfzeile = std::string(gemein::CSV_BOM) + std::string(PROTOKOLL_KOPF) + "\n";
    if (kopfzeile.starts_with(text)) return Protokollinhalt{};
    // A last line without its line feed is a row when it is text and sound: a tool or an editor
    // left it so. A run stopped while it wrote a row left it cut short, perhaps inside a
    // character; its change never began, and it is passed over (before the text is checked).
    Protokollinhalt inhalt;
    std::optional<std::string> abgeschnitten;
    if (!text.ends_with('\n')) {
        const std::size_t ende = text.rfind('\n');
        const std::size_t ab = ende == std::string_view::npos ? 0 : ende + 1;
        if (!gemein::ist_utf8(text.substr(ab))) {
            abgeschnitten = gemein::utf8_verlustbehaftet(text.substr(ab));
            text = text.substr(0, ab);
        }
    }
    if (!gemein::ist_utf8(text)) return gemein::fehler(protokollfehler(dateien::os_fehlertext(EILSEQ)));
    const auto zeilen = zerlege_zeilen(text);
    const auto format = zeilen.empty() ? std::nullopt : format_von(zeilen[0].text);
    if (!format) return gemein::fehler(einstellungen::tr("Protokoll: unbekanntes Format", "Log: unknown format"));

    std::size_t pos = 0, ueberspringen = 1;
    while (auto felder = naechste_protokollzeile(zeilen, pos, ueberspringen, &inhalt.uebergangen)) {
        const Textzeile& zeile = zeilen[pos - 1];
        auto eintrag = eintrag_aus(*felder, *format);
        // Cut short, the flag of a log of five columns could still read as a rename alone ("j").
        if (eintrag && !zeile.abgeschlossen && (*felder)[4] != "ja" && (*felder)[4] != "nein") eintrag.reset();
        if (eintrag) inhalt.zeilen.push_back(std::move(*eintrag));
        else inhalt.uebergangen.push_back({pos, std::string(zeile.text), zeile.abgeschlossen});
    }
    if (abgeschnitten) inhalt.uebergangen.push_back({zeilen.size() + 1, std::move(*abgeschnitten), false});
    return inhalt;
}

}  // namespace uebertragen
