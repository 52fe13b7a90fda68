#include "analyse/gedaechtnis.h"

#include <algorithm>
#include <cerrno>

#include "analyse/records_json.h"
#include "einstellungen/ablage.h"
#include "einstellungen/datenordner.h"
#include "einstellungen/schreibsperre.h"
#include "jsonwert/schreiben.h"
#include "jsonwert/wert.h"

namespace analyse {

namespace fs = std::filesystem;

Gedaechtnis GEDAECHTNIS;

namespace {

// Member by member, so a large memory never stands in memory a second time as a whole tree.
std::optional<std::map<std::string, Ergebnis>> lies_eintraege(std::string_view text) {
    // Reads into a local map, so one faulty member makes the whole load fail and no half-read
    // memory is ever used. Of two members with the same key the later one wins.
    const jsonwert::Leser leser{text};
    std::map<std::string, Ergebnis> eintraege;
    const auto ok = jsonwert::parse_glieder(text, [&](jsonwert::Glied& g) -> gemein::Erfolg {
        auto e = lies_ergebnis(leser, g.wert);
        if (!e) return gemein::fehler(e.fehler());
        eintraege.insert_or_assign(std::move(g.schluessel), std::move(e).wert());
        return {};
    });
    if (!ok) return std::nullopt;
    return eintraege;
}

}  // namespace

// The map iterates in key order, so equal contents always give the same text.
std::string gedaechtnis_text(const std::map<std::string, Ergebnis>& eintraege) {
    std::string aus = "{";
    bool erstes = true;
    for (const auto& [schluessel, ergebnis] : eintraege) {
        if (!erstes) aus += ',';
        erstes = false;
        jsonwert::schreibe_text(schluessel, aus);
        aus += ':';
        schreibe_json(ergebnis, aus);
    }
    aus += '}';
    return aus;
}

void lade_gedaechtnis(Gedaechtnis& g) {
    if (g.geladen) return;
    // Set before reading, so a failed load is not tried again on every lookup.
    g.geladen = true;
    int fehler = 0;
    const auto inhalt = einstellungen::lies_datei(einstellungen::datenordner() / "gedaechtnis.json", fehler);
    if (!inhalt) {
        // A file that does not exist is the normal first run. Any other read error means there may
        // be data worth keeping, so it is moved aside before the next save.
        if (fehler != ENOENT) g.beiseite_legen = true;
        return;
    }
    auto eintraege = lies_eintraege(*inhalt);
    if (!eintraege) {
        g.beiseite_legen = true;
        return;
    }
    g.eintraege = std::move(*eintraege);
}

Abzug ziehe_ab(Gedaechtnis& g) { return {gedaechtnis_text(g.eintraege), g.gemerkt, ++g.abzuege}; }

bool schreibe_ab(Gedaechtnis& g, const Abzug& abzug) {
    std::lock_guard<std::mutex> schreiben(g.schreib_sperre);
    if (abzug.nummer <= g.geschrieben) return true;  // a newer state is on disk already
    const fs::path ordner = einstellungen::datenordner();
    std::error_code fehler;
    fs::create_directories(ordner, fehler);
    if (fehler) return false;
    const fs::path ziel = ordner / "gedaechtnis.json";
    // Another instance of the program may save its memory at the same moment.
    const einstellungen::Schreibsperre halt(ziel);
    bool beiseite = false;
    {
        std::lock_guard<std::mutex> sperre(g.sperre);
        beiseite = g.beiseite_legen;
    }
    if (beiseite) {
        if (!einstellungen::lege_beiseite(ziel)) return false;
        std::lock_guard<std::mutex> sperre(g.sperre);
        g.beiseite_legen = false;
    }
    if (!einstellungen::ersetze_datei(ziel, ordner / "gedaechtnis.json.tmp", abzug.text)) return false;
    g.geschrieben = abzug.nummer;
    // What is unsaved now is what was stored after this text was taken; an older text written
    // before it has no say (counting down by its own share would count those stores twice).
    std::lock_guard<std::mutex> sperre(g.sperre);
    g.ungespeichert = std::min(g.ungespeichert, g.gemerkt - abzug.stand);
    return true;
}

void merke_ergebnis(const std::string& schluessel, const Ergebnis& ergebnis) {
    if (schluessel.empty() || !ergebnis.info.erkennbar) return;
    std::optional<Abzug> abzug;
    {
        std::lock_guard<std::mutex> sperre(GEDAECHTNIS.sperre);
        lade_gedaechtnis(GEDAECHTNIS);
        GEDAECHTNIS.eintraege.insert_or_assign(schluessel, ergebnis);
        ++GEDAECHTNIS.ungespeichert;
        ++GEDAECHTNIS.gemerkt;
        // Counted from the last successful save, so a failed batch is tried again 25 stores later.
        if (GEDAECHTNIS.ungespeichert % SPEICHERTAKT == 0) abzug = ziehe_ab(GEDAECHTNIS);
    }
    if (abzug) schreibe_ab(GEDAECHTNIS, *abzug);
}

std::optional<Ergebnis> suche_ergebnis(const std::string& schluessel) {
    std::lock_guard<std::mutex> sperre(GEDAECHTNIS.sperre);
    lade_gedaechtnis(GEDAECHTNIS);
    const auto it = GEDAECHTNIS.eintraege.find(schluessel);
    if (it == GEDAECHTNIS.eintraege.end()) return std::nullopt;
    // Copied while the lock is held; a reference into the map could be changed by another thread's
    // store.
    return it->second;
}

void sichere_gedaechtnis() {
    std::optional<Abzug> abzug;
    {
        std::lock_guard<std::mutex> sperre(GEDAECHTNIS.sperre);
        if (GEDAECHTNIS.geladen && GEDAECHTNIS.ungespeichert > 0) abzug = ziehe_ab(GEDAECHTNIS);
    }
    if (abzug) schreibe_ab(GEDAECHTNIS, *abzug);
}

}  // namespace analyse
