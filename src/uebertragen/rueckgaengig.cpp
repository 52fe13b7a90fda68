#include "uebertragen/rueckgaengig.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <cerrno>
#include <map>
#include <optional>
#include <vector>

#include "analyse/gedaechtnis.h"
#include "dateien/dateiname.h"
#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/pfadteile.h"
#include "dateien/umbenennen.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "tags/nebendatei.h"
#include "uebertragen/datei.h"
#include "uebertragen/journal.h"
#include "uebertragen/pfade.h"
#include "uebertragen/reste.h"
#include "verlauf/verlauf.h"

namespace uebertragen {

namespace {

using einstellungen::tr;

std::pair<Zeilenausgang, std::string> fehler(std::string text) { return {Zeilenausgang::Fehler, std::move(text)}; }

std::string gibt_es_schon(const std::filesystem::path& vorher) {
    return fmt::format(fmt::runtime(tr("{0} gibt es schon", "{0} already exists")), dateien::dateiname(vorher));
}

std::string veraendert() {
    return tr("Datei wurde nach der \u00dcbertragung ver\u00e4ndert \u2013 nicht ver\u00e4ndert",
              "File was changed after the transfer \u2013 left unchanged");
}

// The file at the path holds these bytes: same size, same MD5 (the one read ahead while it was
// this file, or read now).
bool hat_bytes(const std::filesystem::path& pfad, const struct stat& st, std::uint64_t groesse, const std::string& md5,
               const Pruefsummen& vorab) {
    if (static_cast<std::uint64_t>(st.st_size) != groesse) return false;
    if (auto gelesen = vorab_gelesen(vorab, pfad, st)) return *gelesen == md5;
    gemein::haltepunkt("liest");
    const auto jetzt = dateien::md5_datei(pfad);
    return jetzt && *jetzt == md5;
}

// Cuts appended content back: true when it did, false when the file held the old bytes already;
// warnung tells what a cut-back did not keep (its modification time, attributes).
gemein::Resultat<bool> kuerze(const Protokolleintrag& zeile, std::string& warnung, const Pruefsummen& vorab) {
    // Cut back already (an earlier undo of the log): known from the MD5 read ahead.
    struct stat st {};
    if (::lstat(zeile.nachher.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) == zeile.alte_groesse)
        if (auto gelesen = vorab_gelesen(vorab, zeile.nachher, st); gelesen && *gelesen == zeile.alte_md5) return false;
    gemein::haltepunkt("liest");
    auto bytes = lies_datei(zeile.nachher);
    if (!bytes) return gemein::fehler(bytes.fehler());
    const std::string_view jetzt = *bytes;
    const auto ist = [&](std::uint64_t groesse, const std::string& md5) {
        return jetzt.size() == groesse && dateien::md5_text(jetzt) == md5;
    };
    if (zeile.neue_groesse) {
        // Cut back only what the run appended: a later edit of the user is never cut off.
        if (ist(zeile.alte_groesse, zeile.alte_md5)) return false;  // not appended, or cut back already
        if (!ist(*zeile.neue_groesse, zeile.neue_md5)) return gemein::fehler(veraendert());
    } else {
        // A log without the sizes after the transfer: its start must still be the original.
        if (jetzt.size() < zeile.alte_groesse ||
            dateien::md5_text(jetzt.substr(0, zeile.alte_groesse)) != zeile.alte_md5)
            return gemein::fehler(tr("Anfang der Datei passt nicht mehr zum Original \u2013 nicht ver\u00e4ndert",
                                     "Start of the file no longer matches the original \u2013 not changed"));
        if (jetzt.size() == zeile.alte_groesse) return false;
    }
    auto ok = tags::ersetze_ueber_nebendatei(zeile.nachher, jetzt.substr(0, zeile.alte_groesse), jetzt, ZURUECK_ENDUNG);
    if (!ok) return gemein::fehler(ok.fehler());
    warnung = tags::warnung(*ok);
    gemein::haltepunkt("gekuerzt");
    return true;
}

// The file under its old name is the one from before the run: what its row knows of its bytes
// holds (logs before every row held them know nothing of a rename alone).
bool hat_alten_stand(const Protokolleintrag& zeile, const Pruefsummen& vorab) {
    struct stat st {};
    if (::lstat(zeile.vorher.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!zeile.ergaenzt && !zeile.neue_groesse) return true;
    return hat_bytes(zeile.vorher, st, zeile.alte_groesse, zeile.alte_md5, vorab);
}

// The file whose whole content the row's undo compares with what the row knows of it, when there is
// one: the file under its new name (renamed alone, or cut back already), or where that is gone,
// the one under its old name. A file to be cut back is read then, whole, and is not read ahead.
std::optional<std::filesystem::path> zu_vergleichen(const Protokolleintrag& zeile) {
    const auto gross = [](const struct stat& st, std::uint64_t groesse) {
        return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == groesse;
    };
    struct stat st {};
    if (::lstat(zeile.nachher.c_str(), &st) == 0) {
        if (zeile.ergaenzt ? gross(st, zeile.alte_groesse) : zeile.neue_groesse && gross(st, *zeile.neue_groesse))
            return zeile.nachher;
        return std::nullopt;
    }
    if (errno != ENOENT || zeile.vorher == zeile.nachher || (!zeile.ergaenzt && !zeile.neue_groesse)) return std::nullopt;
    if (::lstat(zeile.vorher.c_str(), &st) == 0 && gross(st, zeile.alte_groesse)) return zeile.vorher;
    return std::nullopt;
}

}  // namespace

std::string als_text(const std::error_code& f) { return dateien::os_fehlertext(f); }

std::pair<Zeilenausgang, std::string> gib_zeile_zurueck(const Protokolleintrag& zeile, const Pruefsummen& vorab) {
    const bool umbenannt = zeile.vorher != zeile.nachher;
    // A run stopped between claiming the new name and the rename left its placeholder there.
    if (umbenannt) dateien::entferne_verwaisten_platzhalter(zeile.nachher);
    struct stat st {};
    const bool vorhanden = ::lstat(zeile.nachher.c_str(), &st) == 0;
    const bool fehlt = !vorhanden && errno == ENOENT;
    if (!vorhanden || !S_ISREG(st.st_mode)) {
        // The run logs a row before it renames, so a crash or a failed rename leaves the old name;
        // so does an earlier undo of the same log. A placeholder may stand at the new name then,
        // one that keeps it (another instance's, or one whose origin cannot be told).
        if ((fehlt || (vorhanden && S_ISLNK(st.st_mode))) && umbenannt && hat_alten_stand(zeile, vorab))
            return {Zeilenausgang::NichtsZuTun,
                    tr("hat schon den alten Namen \u2013 nichts zu tun", "already has its old name \u2013 nothing to do")};
        return fehler(tr("Datei nicht mehr da", "File no longer there"));
    }
    bool gekuerzt = false;
    std::string warnung;
    if (zeile.ergaenzt) {
        auto ok = kuerze(zeile, warnung, vorab);
        if (!ok) return fehler(ok.fehler());
        gekuerzt = *ok;
    } else if (zeile.neue_groesse && !hat_bytes(zeile.nachher, st, *zeile.neue_groesse, zeile.neue_md5, vorab)) {
        // Another file under the new name (the user moved this one away, a later run gave its name
        // to another) keeps it: only the file the run renamed gets the old name.
        return fehler(veraendert());
    }
    if (!umbenannt) {
        if (gekuerzt) return {Zeilenausgang::Zurueck, warnung};
        return {Zeilenausgang::NichtsZuTun,
                tr("hat schon den alten Inhalt \u2013 nichts zu tun", "already has its old content \u2013 nothing to do")};
    }
    struct stat da {};
    // So does an undo stopped the same way at the old name; the rename removes it.
    if (::lstat(zeile.vorher.c_str(), &da) == 0 && !dateien::selber_eintrag(zeile.nachher, zeile.vorher) &&
        !dateien::ist_verwaister_platzhalter(zeile.vorher))
        return fehler(gibt_es_schon(zeile.vorher));
    std::error_code f;
    if (!dateien::umbenennen_ohne_ersetzen(zeile.nachher, zeile.vorher, f))
        return fehler(f == std::errc::file_exists ? gibt_es_schon(zeile.vorher) : als_text(f));
    gemein::haltepunkt("zurueck");
    return {Zeilenausgang::Zurueck, warnung};
}

gemein::Resultat<Rueckgabe> gib_zurueck(const std::filesystem::path& protokoll, const job::Absender& an,
                                        const std::atomic<bool>& abbrechen) {
    auto inhalt = lies_protokoll(protokoll);
    if (!inhalt) return gemein::fehler(inhalt.fehler());
    Rueckgabe r;
    for (const UebergangeneZeile& zeile : inhalt->uebergangen) {
        if (zeile.beschaedigt) ++r.beschaedigt;
        job::sende_zeile(an, tr("Protokoll", "Log"),
                         fmt::format(fmt::runtime(zeile.beschaedigt
                                                      ? tr("Zeile {0} besch\u00e4digt \u2013 \u00fcbergangen: {1}",
                                                           "Line {0} damaged \u2013 passed over: {1}")
                                                      : tr("Zeile {0} \u00fcbergangen: {1}", "Line {0} passed over: {1}")),
                                     zeile.nummer, zeile.text),
                         job::ProtokollArt::Warnung);
    }
    const auto& zeilen = inhalt->zeilen;
    // The files compared whole are read first, on the workers, with a progress of their own.
    std::vector<std::filesystem::path> zu_lesen;
    for (const Protokolleintrag& zeile : zeilen)
        if (auto pfad = zu_vergleichen(zeile)) zu_lesen.push_back(std::move(*pfad));
    const Pruefsummen vorab = zu_lesen.empty() ? Pruefsummen{} : lies_pruefsummen(zu_lesen, an, abbrechen);
    job::sende_gesamt(an, zeilen.size());
    std::size_t behandelt = 0;
    // The journal entries go back with the names, into the journal of each file's archive.
    std::map<std::filesystem::path, std::optional<std::filesystem::path>> archiv_des_ordners;
    std::map<std::filesystem::path, std::vector<Journalaenderung>> aenderungen;
    const auto merke = [&](const Protokolleintrag& zeile) {
        auto [eintrag, neu] = archiv_des_ordners.try_emplace(zeile.vorher.parent_path());
        if (neu) eintrag->second = archiv_mit_journal(zeile.vorher);
        if (!eintrag->second) return;
        const std::filesystem::path& archiv = *eintrag->second;
        Journalaenderung a{relativer_pfad(archiv, zeile.nachher), relativer_pfad(archiv, zeile.vorher), 0,
                           zeile.ergaenzt ? zeile.alte_md5 : std::string()};
        if (auto st = lies_eintrag(zeile.vorher)) a.groesse = static_cast<std::uint64_t>(st->st_size);
        aenderungen[archiv].push_back(std::move(a));
    };
    dateien::Ordnersync umbenannt_in;  // synced once each before the names given back are reported
    for (auto it = zeilen.rbegin(); it != zeilen.rend(); ++it) {
        if (abbrechen.load()) break;
        const std::string titel = dateien::pfadtext(it->nachher);
        an.sende(job::Fortschritt{++behandelt, titel});  // the file now in hand, as the panel's stage
        const auto [ausgang, text] = gib_zeile_zurueck(*it, vorab);
        // Whatever came of the row: a side file that the run or an earlier undo left goes.
        if (it->ergaenzt) entferne_reste(it->nachher, ist_gewoehnliche_datei(it->nachher) ? it->nachher : it->vorher);
        switch (ausgang) {
            case Zeilenausgang::Zurueck:
                ++r.zurueck;
                merke(*it);
                if (it->vorher != it->nachher) dateien::vormerken(umbenannt_in, it->vorher);
                job::sende_zeile(an, titel, fmt::format("\u2192 {}", dateien::dateiname(it->vorher)), job::ProtokollArt::Ok);
                if (!text.empty()) job::sende_zeile(an, titel, text, job::ProtokollArt::Warnung);
                break;
            case Zeilenausgang::NichtsZuTun:
                ++r.nichts_zu_tun;
                job::sende_zeile(an, titel, text, job::ProtokollArt::Info);
                break;
            case Zeilenausgang::Fehler:
                ++r.fehler;
                job::sende_zeile(an, titel, text, job::ProtokollArt::Fehler);
                break;
        }
    }
    dateien::synchronisiere_vorgemerkte(umbenannt_in);
    r.uebrig = zeilen.size() - behandelt;
    for (const auto& [archiv, liste] : aenderungen) verschiebe_im_journal(archiv, liste, an);
    if (!aenderungen.empty()) analyse::sichere_gedaechtnis();
    verlauf::protokolliere(fmt::format("R\u00dcCKG\u00c4NGIG {}: {} zur\u00fcck, {} Fehler", dateien::pfadtext(protokoll),
                                       r.zurueck, r.fehler));
    return r;
}

}  // namespace uebertragen
