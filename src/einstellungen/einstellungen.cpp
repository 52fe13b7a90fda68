#include "einstellungen/einstellungen.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "einstellungen/ablage.h"
#include "einstellungen/aufwand.h"
#include "einstellungen/datenordner.h"
#include "einstellungen/schluessel.h"
#include "einstellungen/schreibsperre.h"
#include "gemein/text.h"
#include "jsonwert/wert.h"

namespace einstellungen {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 10> FELDER = {"api_key",       "modell",         "aufwand",
                                                "personen",      "abkuerzungen",   "eigene_regeln",
                                                "scanner_ordner", "schlagwoerter_schreiben", "parallel",
                                                "dunkel"};

// A key was held in this run, so the store may keep it: only then may an empty key delete the
// stored one. A failed read at start thus never costs the user the key.
std::atomic<bool> SCHLUESSEL_GEHALTEN{false};

// einstellungen.json existed but could not be used; it is kept aside before the next save.
std::atomic<bool> DATEI_UNBRAUCHBAR{false};

fs::path dateipfad() { return datenordner() / "einstellungen.json"; }

Settings aus_datei() {
    int fehler = 0;
    const auto inhalt = lies_datei(dateipfad(), fehler);
    if (!inhalt) {
        if (fehler != ENOENT) DATEI_UNBRAUCHBAR = true;
        return Settings{};
    }
    if (!gemein::ist_utf8(*inhalt)) {
        DATEI_UNBRAUCHBAR = true;
        return Settings{};
    }
    auto wert = jsonwert::parse(*inhalt);
    if (!wert) {
        DATEI_UNBRAUCHBAR = true;
        return Settings{};
    }
    auto s = lies_einstellungen(jsonwert::Leser{*inhalt}, *wert);
    if (!s) {
        DATEI_UNBRAUCHBAR = true;
        return Settings{};
    }
    return std::move(s).wert();
}

// What this run knows of the store: the secret it has read there or written, and a key the store
// would not take (a locked keyring whose unlock prompt was dismissed or not answered, a store that
// cannot be reached or does not answer). Both spare the store a call: every save of another
// setting would otherwise ask it again, and a locked keyring would prompt at each of them while the
// window waits. A refused key keeps serving this run from memory; another key is offered again.
struct Speicherstand {
    std::mutex sperre;
    std::optional<std::string> bekannt;
    std::optional<std::string> abgelehnt;
};
Speicherstand SPEICHERSTAND;

bool nichts_zu_tun(const std::string& schluessel) {
    std::lock_guard<std::mutex> g(SPEICHERSTAND.sperre);
    return SPEICHERSTAND.bekannt == schluessel || SPEICHERSTAND.abgelehnt == schluessel;
}

void merke_im_speicher(std::optional<std::string> schluessel) {
    std::lock_guard<std::mutex> g(SPEICHERSTAND.sperre);
    SPEICHERSTAND.bekannt = std::move(schluessel);
    SPEICHERSTAND.abgelehnt.reset();
}

void merke_abgelehnt(const std::string& schluessel) {
    std::lock_guard<std::mutex> g(SPEICHERSTAND.sperre);
    SPEICHERSTAND.abgelehnt = schluessel;
}

void schluessel_in_den_speicher(const std::string& schluessel) {
    if (!schluessel.empty()) {
        SCHLUESSEL_GEHALTEN = true;
        if (nichts_zu_tun(schluessel)) return;
    } else if (!SCHLUESSEL_GEHALTEN) {
        return;  // nothing to store and nothing of ours to delete
    }
    auto eintrag = schluesseleintrag();
    if (!eintrag) {
        if (!schluessel.empty()) merke_abgelehnt(schluessel);
        return;
    }
    if (!schluessel.empty()) {
        auto gespeichert = lies_geheimnis(*eintrag);
        if ((gespeichert && *gespeichert == schluessel) || speichere_geheimnis(*eintrag, schluessel))
            merke_im_speicher(schluessel);
        else
            merke_abgelehnt(schluessel);
        return;
    }
    if (loesche_geheimnis(*eintrag)) SCHLUESSEL_GEHALTEN = false;
    merke_im_speicher(std::nullopt);
}

}  // namespace

gemein::Resultat<Settings> lies_einstellungen(const jsonwert::Leser& l, const jsonwert::Wert& w) {
    using jsonwert::uebernimm;
    Settings s;
    const jsonwert::Struktur form{"struct Settings", FELDER, [](std::size_t) { return true; }, true};
    auto r = jsonwert::lies_struktur(l, w, form, [&](std::size_t i, const jsonwert::Wert& v) -> gemein::Erfolg {
        switch (i) {
            case 0: return uebernimm(jsonwert::lies_text(l, v), s.api_key);
            case 1: return uebernimm(jsonwert::lies_text(l, v), s.modell);
            case 2: return uebernimm(lies_aufwand(l, v), s.aufwand);
            case 3: return uebernimm(jsonwert::lies_paarliste(l, v), s.personen);
            case 4: return uebernimm(jsonwert::lies_paarliste(l, v), s.abkuerzungen);
            case 5: return uebernimm(jsonwert::lies_text(l, v), s.eigene_regeln);
            case 6: return uebernimm(jsonwert::lies_text(l, v), s.scanner_ordner);
            case 7: return uebernimm(jsonwert::lies_wahrheit(l, v), s.schlagwoerter_schreiben);
            case 8: return uebernimm(jsonwert::lies_u64(l, v), s.parallel);
            default: return uebernimm(jsonwert::lies_wahrheit(l, v), s.dunkel);
        }
    });
    if (!r) return gemein::fehler(r.fehler());
    return s;
}

std::string einstellungen_text(const Settings& s) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["api_key"] = s.api_key;
    j["modell"] = s.modell;
    j["aufwand"] = aufwand_name(s.aufwand);
    j["personen"] = s.personen;
    j["abkuerzungen"] = s.abkuerzungen;
    j["eigene_regeln"] = s.eigene_regeln;
    j["scanner_ordner"] = s.scanner_ordner;
    j["schlagwoerter_schreiben"] = s.schlagwoerter_schreiben;
    j["parallel"] = s.parallel;
    j["dunkel"] = s.dunkel;
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Settings lade_einstellungen() {
    Settings s = aus_datei();
    if (gemein::trimme(s.api_key).empty()) {
        if (auto eintrag = schluesseleintrag()) {
            auto geheimnis = lies_geheimnis(*eintrag);
            if (geheimnis && !geheimnis->empty()) {
                s.api_key = *geheimnis;
                merke_im_speicher(*geheimnis);
            }
        }
    }
    if (!gemein::trimme(s.api_key).empty()) SCHLUESSEL_GEHALTEN = true;
    return s;
}

gemein::Erfolg speichere_einstellungen(const Settings& settings) {
    Settings kopie = settings;
    schluessel_in_den_speicher(gemein::trimme(kopie.api_key));
    kopie.api_key.clear();

    const fs::path ziel = dateipfad();
    // Another instance of the program may save its settings at the same moment.
    const Schreibsperre halt(ziel);
    if (DATEI_UNBRAUCHBAR) {
        if (auto beiseite = lege_beiseite(ziel); !beiseite) return beiseite;
        DATEI_UNBRAUCHBAR = false;
    }
    fs::path seitendatei = ziel;
    seitendatei.replace_extension("json.tmp");
    return ersetze_datei(ziel, seitendatei, einstellungen_text(kopie));
}

void vergiss_sitzungsstand() {
    SCHLUESSEL_GEHALTEN = false;
    merke_im_speicher(std::nullopt);
    DATEI_UNBRAUCHBAR = false;
}

}  // namespace einstellungen
