// The analysis journal and the analysis job killed (SIGKILL): a save killed before any of its changes
// to the file system leaves the journal file as it was or as the whole new one, and a run killed at
// any moment is carried on by the next one without asking Claude again for anything the journal holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archiv/journal.h"
#include "hilfe/absturz.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "hilfe/fake_claude.h"
#include "hilfe/jobtest.h"
#include "hilfe/temp.h"
#include "ui/archiv/analyse_job.h"

namespace {

namespace fs = std::filesystem;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

archiv::Eintrag eintrag(const std::string& rel) {
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    e.info.thema = rel;
    e.weg = "Textebene";
    return {rel, 10, 100, "0123456789abcdef0123456789abcdef", e, std::nullopt};
}

struct JournalAbsturz : ::testing::Test {
    testhilfe::TempOrdner tmp;
    fs::path archiv = tmp / "Archiv";
    void SetUp() override { setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1); }
};

TEST_F(JournalAbsturz, ASaveKilledAnywhereLeavesTheOldOrTheWholeNewJournal) {
    const fs::path datei = archiv::journal_pfad(archiv);
    archiv::Journal alt = archiv::lade_journal(archiv);
    for (const char* rel : {"a.pdf", "b.pdf"}) archiv::trage_ein(alt, eintrag(rel));
    ASSERT_TRUE(archiv::speichere_journal(alt));
    const std::string alter_text = lies_datei(datei);
    archiv::Journal neu = alt;
    for (const char* rel : {"c.pdf", "d.pdf", "e.pdf"}) archiv::trage_ein(neu, eintrag(rel));
    const std::string neuer_text = archiv::journal_text(neu);

    // Also with a side file a killed save left behind, and with a damaged journal that is set aside.
    for (const std::string vorfall : {"", "Seitendatei", "beschädigt"}) {
        SCOPED_TRACE(vorfall);
        const auto vorher = [&] {
            for (const auto& e : fs::directory_iterator(datei.parent_path())) fs::remove(e.path());
            schreibe_datei(datei, vorfall == "beschädigt" ? "{\"quelle\":" : alter_text);
            if (vorfall == "Seitendatei") schreibe_datei(datei.string() + ".tmp", "{\"halb");
        };
        const auto arbeit = [&] {
            archiv::Journal j = archiv::lade_journal(archiv);
            for (const char* rel : {"c.pdf", "d.pdf", "e.pdf"}) archiv::trage_ein(j, eintrag(rel));
            ::_exit(archiv::speichere_journal(j) ? 0 : 1);
        };
        const auto pruefe = [&](std::size_t n) {
            SCOPED_TRACE(n == 0 ? std::string("zu Ende") : "getötet vor Änderung " + std::to_string(n));
            const std::string jetzt = lies_datei(datei);
            if (vorfall == "beschädigt") {
                // The damaged file is kept, whole, under its own name or set aside.
                const bool beiseite = fs::exists(datei.string() + ".defekt");
                EXPECT_EQ(lies_datei(beiseite ? fs::path(datei.string() + ".defekt") : datei), "{\"quelle\":");
                if (beiseite) {
                    EXPECT_TRUE(!fs::exists(datei) || jetzt == archiv::journal_text(archiv::lade_journal(archiv)));
                }
            } else {
                EXPECT_TRUE(jetzt == alter_text || jetzt == neuer_text) << jetzt;
            }
            if (n == 0) {
                EXPECT_EQ(archiv::lade_journal(archiv).eintraege.size(), vorfall == "beschädigt" ? 3u : 5u);
            }
            // The next save after the crash works and loses nothing it holds.
            archiv::Journal weiter = archiv::lade_journal(archiv);
            archiv::trage_ein(weiter, eintrag("f.pdf"));
            ASSERT_TRUE(archiv::speichere_journal(weiter));
            EXPECT_TRUE(archiv::lade_journal(archiv).eintraege.contains("f.pdf"));
        };
        EXPECT_GE(testhilfe::toete_an_jeder_stelle(vorher, arbeit, pruefe), 3u);
    }
}

TEST(AnalyseAbsturz, AKilledRunIsCarriedOnWithoutAskingTwiceForWhatTheJournalHolds) {
    constexpr std::size_t DATEIEN = 60;
    for (const int ms : {15, 40, 70, 110, 160}) {
        SCOPED_TRACE("getötet nach " + std::to_string(ms) + " ms");
        testhilfe::TempOrdner tmp;
        setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1);
        testhilfe::frischer_zustand();
        const fs::path ordner = tmp / "Archiv";
        for (std::size_t i = 0; i < DATEIEN; ++i)
            schreibe_datei(ordner / ("Brief " + std::to_string(i) + ".txt"), testhilfe::brieftext(std::to_string(i)));

        testhilfe::FakeClaude claude;
        std::mutex sperre;
        std::multiset<std::string> gefragt;
        // Only the requests of the second run count; one the killed child sent may arrive after the kill.
        claude.beantworter([&](const testhilfe::FakeAnfrage& anfrage) {
            const std::string name = testhilfe::dateiname_der_anfrage(anfrage);
            if (anfrage.kopf("x-api-key") == "sk-weiter") {
                std::lock_guard<std::mutex> g(sperre);
                gefragt.insert(name);
            }
            auto antwort = testhilfe::erfolg(testhilfe::info("2023-05-01", "Brief", name, "Stadtwerke", {}, "Ein Brief."));
            antwort.verzoegerung = std::chrono::milliseconds(4);
            return antwort;
        });
        einstellungen::Settings settings;
        settings.parallel = 4;
        const auto analysiere = [&](const std::string& schluessel, std::uint64_t probelauf) {
            settings.api_key = schluessel;
            testhilfe::Kanal kanal;
            std::atomic<bool> abbrechen{false};
            ui::archiv::analysiere_und_plane(kanal.an, abbrechen, ordner, {}, settings,
                                             ui::neuer_platz<std::shared_ptr<archiv::Bestand>>(),
                                             ui::neuer_platz<std::shared_ptr<archiv::Plan>>(), probelauf, false, false,
                                             inhalt::Texterkennung::NurWoNoetig);
        };
        testhilfe::getoetet_nach(std::chrono::milliseconds(ms), [&] { analysiere("sk-kind", DATEIEN); });

        // Whatever the kill left is a journal that loads; the next run asks only for the rest: the
        // files without an entry and those whose entry is still pending.
        const fs::path datei = archiv::journal_pfad(ordner);
        const archiv::Journal vorher = archiv::lade_journal(ordner);
        if (fs::exists(datei)) {
            EXPECT_TRUE(archiv::lies_journal_text(lies_datei(datei))) << lies_datei(datei);
        }
        std::set<std::string> bekannt;
        for (const auto& [rel, e] : vorher.eintraege)
            if (archiv::ist_bekannt(vorher, rel, e.groesse, e.geaendert)) bekannt.insert(rel);
        analysiere("sk-weiter", DATEIEN);
        const archiv::Journal nachher = archiv::lade_journal(ordner);
        EXPECT_EQ(nachher.eintraege.size(), DATEIEN);
        for (const auto& [rel, e] : nachher.eintraege) EXPECT_TRUE(e.ergebnis) << rel;
        std::lock_guard<std::mutex> g(sperre);
        EXPECT_EQ(gefragt.size(), DATEIEN - bekannt.size());
        for (const std::string& rel : bekannt) EXPECT_EQ(gefragt.count(rel), 0u) << rel;
        for (const std::string& name : gefragt) EXPECT_EQ(gefragt.count(name), 1u) << name;
    }
}

}  // namespace
