// Loading and saving a memory of 50,000 analysed documents: time and peak memory of the first
// lookup, which reads the whole file, and time of a save. Everything is made below /tmp.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analyse/gedaechtnis.h"
#include "analyse/records_json.h"
#include "speicher.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

namespace {

// Writes a memory file as JSON by hand, then has a forked child look up one key, add one entry and
// save. The parent makes no lookup of its own before the fork, so the child's first one has to
// read the file. Data folder and file size are set before the fork, which is how the child knows
// them. The parent only waits and clears up.
constexpr int EINTRAEGE = 50000;

// The number as 32 hex digits, the length of an MD5: 7 becomes 31 zeros and a 7.
std::string schluessel(int i) {
    char puffer[40];
    std::snprintf(puffer, sizeof puffer, "%032x", i);
    return puffer;
}

analyse::Ergebnis beispiel() {
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    e.info.datum = "2024-01-02";
    e.info.art = "Rechnung";
    e.info.thema = "Strom Jahresabrechnung";
    e.info.absender = "Stadtwerke Musterstadt";
    e.info.personen = {"MM"};
    e.info.schlagwoerter = {"Strom", "Zähler", "Abschlag"};
    e.info.zusammenfassung = "Die Stadtwerke rechnen den Stromverbrauch des Jahres ab und fordern eine Nachzahlung.";
    e.info.sicherheit = "hoch";
    e.weg = "Textebene";
    e.seiten = 3;
    return e;
}


}  // namespace

int main() {
    const fs::path daten = fs::temp_directory_path() / ("aktenlotse-gedaechtnis-bench-" + std::to_string(::getpid()));
    fs::create_directories(daten);
    setenv("AKTENLOTSE_DATENORDNER", daten.c_str(), 1);
    std::size_t groesse = 0;
    {
        std::string eintrag;
        // All entries share this one text and differ only in their key, so the record is turned
        // into JSON just once.
        analyse::schreibe_json(beispiel(), eintrag);
        std::string text = "{";
        for (int i = 0; i < EINTRAEGE; ++i) {
            // The comma goes before every entry but the first, as JSON allows none after the last.
            if (i > 0) text += ',';
            text += '"' + schluessel(i) + "\":" + eintrag;
        }
        text += '}';
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child reads it.
        std::ofstream(daten / "gedaechtnis.json", std::ios::binary) << text;
        groesse = text.size();
    }

    // In a child, so the peak is that of loading alone.
    const pid_t kind = ::fork();
    if (kind == 0) {
        const long vorher = bench::spitze_kib();
        const auto start = std::chrono::steady_clock::now();
        const bool gefunden = analyse::suche_ergebnis(schluessel(7)).has_value();
        const double laden = bench::sekunden(start);
        std::printf("memory of %d entries, %.1f MB: first lookup %.0f ms, found %s, peak +%.0f MB\n", EINTRAEGE,
                    groesse / 1e6, laden * 1e3, gefunden ? "yes" : "NO", (bench::spitze_kib() - vorher) / 1024.0);
        // Keys 0 to EINTRAEGE - 1 are in the file, so this one is new and the save has something
        // to write.
        analyse::merke_ergebnis(schluessel(EINTRAEGE), beispiel());
        const auto s = std::chrono::steady_clock::now();
        analyse::sichere_gedaechtnis();
        std::printf("save with fsync and read-back: %.0f ms\n", bench::sekunden(s) * 1e3);
        // _Exit does not flush stdio, so without this line the results could be lost.
        std::fflush(stdout);
        // Ends the child here, without the parent's exit handlers, so that it never reaches the
        // cleanup below.
        std::_Exit(0);
    }
    // The parent must wait before it deletes the folder, because the child still reads and saves
    // in it.
    int status = 0;
    ::waitpid(kind, &status, 0);
    std::error_code egal;
    fs::remove_all(daten, egal);
    return 0;
}
