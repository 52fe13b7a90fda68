#pragma once
// Shared pieces of the rename job tests: a job channel read through a real Job, answers of the
// fake Claude chosen by the document's file name, made documents, and a clean memory and log.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analyse/gedaechtnis.h"
#include "einstellungen/datenordner.h"
#include "hilfe/fake_claude.h"
#include "hilfe/jobtest.h"
#include "hilfe/temp.h"
#include "job/job.h"
#include "einstellungen/settings.h"
#include "einstellungen/sprache.h"
#include "ui/umbenennen/vorschlag.h"

namespace werkbank {

using testhilfe::antworte_nach_namen;
using testhilfe::brieftext;
using testhilfe::dateiname_der_anfrage;
using testhilfe::frischer_zustand;
using testhilfe::info;
using testhilfe::Kanal;

inline std::vector<std::string> verlaufzeilen() {
    std::vector<std::string> zeilen;
    const std::string text = testhilfe::lies_datei(einstellungen::datenordner() / "verlauf.log");
    std::size_t anfang = 0;
    while (anfang < text.size()) {
        const std::size_t ende = text.find('\n', anfang);
        zeilen.push_back(text.substr(anfang, ende - anfang));
        if (ende == std::string::npos) break;
        anfang = ende + 1;
    }
    return zeilen;
}

// The rows as they stand now, copied under the lock.
inline std::vector<ui::umbenennen::Vorschlag> zeilen(const ui::umbenennen::Vorschlagsliste& liste) {
    std::lock_guard<std::mutex> g(liste->sperre);
    return liste->wert;
}

}  // namespace werkbank

#include "hilfe/befehl.h"

namespace werkbank {

// pdfinfo's value for a field ("Keywords", "Subject"), as an independent reader sees the PDF.
inline std::string pdfinfo(const std::filesystem::path& pdf, const std::string& feld) {
    const auto lauf = testhilfe::fuehre_aus("pdfinfo " + testhilfe::shell_wort(pdf.string()));
    std::size_t zeile = 0;
    while (zeile < lauf.ausgabe.size()) {
        const std::size_t ende = std::min(lauf.ausgabe.find('\n', zeile), lauf.ausgabe.size());
        const std::string text = lauf.ausgabe.substr(zeile, ende - zeile);
        if (text.starts_with(feld + ":")) return text.substr(text.find_first_not_of(' ', feld.size() + 1));
        zeile = ende + 1;
    }
    return "";
}

// Names of the entries of a folder, sorted.
inline std::vector<std::string> namen_in(const std::filesystem::path& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(ordner)) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

}  // namespace werkbank

namespace werkbank {

// A folder, the fake API, a clean memory and log, settings with a key, and the row list.
struct JobTest : ::testing::Test {
    testhilfe::TempOrdner ordner;
    testhilfe::FakeClaude claude;
    testhilfe::OhneWarten ohne_warten;
    std::atomic<bool> abbrechen{false};
    Settings settings;
    ui::umbenennen::Vorschlagsliste liste = ui::neuer_platz<std::vector<ui::umbenennen::Vorschlag>>();

    JobTest() {
        frischer_zustand();
        settings.api_key = "sk-test";
    }
    ~JobTest() override { einstellungen::ENGLISCH = false; }

    // One new row per document, as the analysis starts with them.
    void neue_zeilen(const std::vector<std::filesystem::path>& dokumente) {
        std::lock_guard<std::mutex> g(liste->sperre);
        liste->wert.clear();
        for (const auto& p : dokumente) liste->wert.push_back(ui::umbenennen::neuer_vorschlag(p));
    }
};

}  // namespace werkbank
