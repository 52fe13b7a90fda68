#pragma once
// An archive folder made by the test, with the journal an earlier analysis would have left.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "analyse/records.h"
#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "dateien/md5.h"
#include "hilfe/temp.h"

namespace werkstatt {

struct Archivbau {
    testhilfe::TempOrdner temp;
    std::filesystem::path ordner = temp / "Briefe";
    archiv::Journal journal;

    Archivbau() {
        std::filesystem::create_directories(ordner);
        journal = archiv::lade_journal(ordner);
    }

    // A file; its bytes default to its own path, so every file differs.
    void datei(const std::string& rel, const std::optional<std::string>& inhalt = std::nullopt) {
        testhilfe::schreibe_datei(ordner / rel, inhalt.value_or("Inhalt von " + rel));
    }

    // A file with the journal entry its analysis left: a result or an error.
    void analysiert(const std::string& rel, const std::optional<analyse::Info>& info,
                    std::optional<std::uint64_t> seiten = std::nullopt, const std::optional<std::string>& inhalt = std::nullopt,
                    const std::optional<std::string>& fehler = std::nullopt) {
        datei(rel, inhalt);
        archiv::Eintrag e;
        e.rel = rel;
        archiv::lies_dateiangaben(ordner / rel, e.groesse, e.geaendert);
        e.md5 = dateien::md5_datei(ordner / rel).wert();
        if (info) e.ergebnis = analyse::Ergebnis{*info, "Textebene", seiten};
        e.fehler = fehler;
        archiv::trage_ein(journal, std::move(e));
    }

    void sichere() { ASSERT_TRUE(archiv::speichere_journal(journal)); }
};

}  // namespace werkstatt
