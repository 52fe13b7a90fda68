#pragma once
// The setting of the run and undo tests: an archive pair, a data folder of the test's own (logs,
// journal, memory, activity log), a job channel, and the steps check, run and undo.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "analyse/gedaechtnis.h"
#include "archivpaar.h"
#include "einstellungen/datenordner.h"
#include "einstellungen/sprache.h"
#include "hilfe/jobtest.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "hilfe/ergebnis_bau.h"
#include "hilfe/umgebung.h"
#include "tags/tags.h"
#include "uebertragen/journal.h"
#include "uebertragen/protokoll.h"
#include "uebertragen/pruefe.h"
#include "uebertragen/rueckgaengig.h"
#include "uebertragen/uebertrage.h"

namespace werkstatt {

namespace fs = std::filesystem;

using testhilfe::ergebnis;

// Every file below a folder with its bytes, by path relative to it.
inline std::map<std::string, std::string> inhalt(const fs::path& ordner) {
    std::map<std::string, std::string> dateien;
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        if (e.is_regular_file() || e.is_symlink())
            dateien[fs::relative(e.path(), ordner).string()] = testhilfe::lies_datei(e.path());
    return dateien;
}

// Every file below a folder with its modification time in nanoseconds.
inline std::map<std::string, long long> zeiten(const fs::path& ordner) {
    std::map<std::string, long long> z;
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        if (e.is_regular_file()) z[fs::relative(e.path(), ordner).string()] = archivpaar::zeit_ns(e.path());
    return z;
}

struct Werkstatt : ::testing::Test {
    archivpaar::Archivpaar a;
    testhilfe::TempOrdner daten;
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", daten.pfad.c_str()};
    testhilfe::Kanal kanal;
    std::atomic<bool> abbrechen{false};

    Werkstatt() {
        std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
        analyse::GEDAECHTNIS.eintraege.clear();
        analyse::GEDAECHTNIS.ungespeichert = 0;
        analyse::GEDAECHTNIS.geladen = true;
    }
    ~Werkstatt() override { einstellungen::ENGLISCH = false; }

    // A PDF original and its copy: the same bytes with keywords, summary and note appended.
    std::string pdf_mit_nachtrag(const std::string& pdf, const std::string& thema = "Strom") {
        const fs::path p = a.wurzel / "nachtrag.pdf";
        testhilfe::schreibe_datei(p, pdf);
        EXPECT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(p, {"Strom"}, "Zusammenfassung", ergebnis(thema)).ok());
        const std::string bytes = testhilfe::lies_datei(p);
        fs::remove(p);
        return bytes;
    }
    void pdf_paar(const std::string& alter_pfad, const std::string& neuer_pfad, const std::string& text = "Brief") {
        const std::string pdf = testhilfe::einfaches_pdf({text});
        a.paar(alter_pfad, pdf, neuer_pfad, pdf_mit_nachtrag(pdf, text));
    }

    uebertragen::Vorschau pruefe_jetzt() {
        a.schreibe_bericht();
        auto v = uebertragen::pruefe(a.alt, a.neu, kanal.an, abbrechen);
        EXPECT_TRUE(v) << (v ? "" : v.fehler());
        kanal.hole();
        kanal.job.protokoll.clear();
        return v ? *v : uebertragen::Vorschau{};
    }
    uebertragen::Uebertragung uebertrage_jetzt(const uebertragen::Vorschau& v, bool schlagwoerter = true) {
        auto u = uebertragen::uebertrage(v, schlagwoerter, kanal.an, abbrechen);
        EXPECT_TRUE(u) << (u ? "" : u.fehler());
        kanal.hole();
        return u ? *u : uebertragen::Uebertragung{};
    }
    uebertragen::Rueckgabe gib_zurueck(const fs::path& protokoll) {
        auto r = uebertragen::gib_zurueck(protokoll, kanal.an, abbrechen);
        EXPECT_TRUE(r) << (r ? "" : r.fehler());
        kanal.hole();
        return r ? *r : uebertragen::Rueckgabe{};
    }
    // The log's rows without byte-order mark and header.
    static std::vector<std::string> zeilen(const fs::path& protokoll) {
        std::vector<std::string> z;
        const std::string text = testhilfe::lies_datei(protokoll);
        for (const auto& t : uebertragen::zerlege_zeilen(text)) z.emplace_back(t.text);
        if (!z.empty()) z.erase(z.begin());
        return z;
    }
    std::vector<std::string> verlaufzeilen() const {
        std::vector<std::string> z;
        for (const auto& t : uebertragen::zerlege_zeilen(testhilfe::lies_datei(daten / "verlauf.log")))
            z.emplace_back(std::string(t.text).substr(21));  // without the time stamp
        return z;
    }
};

}  // namespace werkstatt
