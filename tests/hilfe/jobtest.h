#pragma once
// Shared pieces of job tests: a job channel read through a real Job, Info answers of the fake
// Claude chosen by the document's file name, letter texts, and a clean memory and log.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analyse/gedaechtnis.h"
#include "einstellungen/datenordner.h"
#include "hilfe/fake_claude.h"
#include "job/job.h"

namespace testhilfe {

// The sending end a job body gets, and the Job that applies what it sent.
struct Kanal {
    job::Absender an;
    job::Job job;

    Kanal() {
        auto [sender, empfaenger] = job::neuer_kanal<job::Nachricht>();
        an = std::move(sender);
        job.empfaenger = std::move(empfaenger);
    }
    job::Job& hole() {
        job.hole_nachrichten();
        return job;
    }
    std::size_t fehlerzeilen() { return zeilen(job::ProtokollArt::Fehler).size(); }
    // The log lines so far, all or of one kind.
    const std::vector<job::Protokollzeile>& zeilen() { return hole().protokoll; }
    std::vector<job::Protokollzeile> zeilen(job::ProtokollArt art) {
        std::vector<job::Protokollzeile> aus;
        for (const auto& z : zeilen())
            if (z.art == art) aus.push_back(z);
        return aus;
    }
};

// A recognisable answer of the ten Info fields.
inline nlohmann::json info(const std::string& datum, const std::string& art, const std::string& thema,
                           const std::string& absender, std::vector<std::string> schlagwoerter,
                           const std::string& zusammenfassung, bool erkennbar = true) {
    return {{"erkennbar", erkennbar},
            {"datum", datum},
            {"art", art},
            {"thema", thema},
            {"absender", absender},
            {"personen", nlohmann::json::array()},
            {"schlagwoerter", schlagwoerter},
            {"zusammenfassung", zusammenfassung},
            {"sammelscan", false},
            {"sicherheit", erkennbar ? "hoch" : "niedrig"}};
}

// "scan0001.pdf" from the closing block "Bisheriger Dateiname: scan0001.pdf\n…" of a request.
inline std::string dateiname_der_anfrage(const testhilfe::FakeAnfrage& anfrage) {
    const auto bloecke = anfrage.inhalt();
    if (!bloecke.is_array() || bloecke.empty()) return "";
    const std::string text = bloecke.back().value("text", "");
    const std::string kopf = "Bisheriger Dateiname: ";
    if (!text.starts_with(kopf)) return "";
    return text.substr(kopf.size(), text.find('\n') - kopf.size());
}

// Answers each request with the Info given for its file name; unknown names get an error.
inline void antworte_nach_namen(testhilfe::FakeClaude& claude, std::map<std::string, nlohmann::json> antworten) {
    claude.beantworter([antworten = std::move(antworten)](const testhilfe::FakeAnfrage& anfrage) {
        const auto treffer = antworten.find(dateiname_der_anfrage(anfrage));
        if (treffer == antworten.end()) return testhilfe::api_fehler(400, "unknown document");
        return testhilfe::erfolg(treffer->second);
    });
}

// A letter long enough for a usable text layer; the marker keeps contents of different tests apart.
inline std::string brieftext(const std::string& marker) {
    return "Sehr geehrte Frau Musterfrau,\nhiermit erhalten Sie die Jahresabrechnung fuer Strom\n"
           "des Jahres 2023 von den Stadtwerken Musterstadt (" +
           marker +
           ").\nBitte ueberweisen Sie den offenen Betrag\nbis zum Monatsende auf unser Konto bei der Sparkasse.\n"
           "Mit freundlichen Gruessen Ihre Stadtwerke";
}

// Empties the process's memory (entries of earlier tests would answer without a request) and the log.
inline void frischer_zustand() {
    {
        std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
        analyse::GEDAECHTNIS.eintraege.clear();
        analyse::GEDAECHTNIS.ungespeichert = 0;
        analyse::GEDAECHTNIS.geladen = true;
    }
    std::error_code ignoriert;
    std::filesystem::remove(einstellungen::datenordner() / "verlauf.log", ignoriert);
    std::filesystem::remove(einstellungen::datenordner() / "gedaechtnis.json", ignoriert);
}

}  // namespace testhilfe
