// The whole way through the real window, with input given to the toolkit's backend as GLFW gives
// it: an archive folder chosen in the dialog is scanned, analysed against the fake API and planned;
// the new archive is created; on the transfer screen it is dropped, checked, transferred and the run
// is undone from its history row. The old archive is byte for byte as before at the end.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/jobtest.h"
#include "hilfe/laufender_job.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/planung_fake.h"
#include "hilfe/temp.h"
#include "hilfe/umgebung.h"
#include "hilfe_gui/bildschirm.h"
#include "hilfe_gui/fenstermaus.h"
#include "hilfe_gui/fensterfoto.h"
#include "main/app.h"
#include "main/fenster.h"
#include "ui/mod/plattformdienste.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Every file below the folder with its bytes.
std::map<std::string, std::string> dateien_mit_bytes(const fs::path& ordner) {
    std::map<std::string, std::string> dateien;
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        if (e.is_regular_file()) dateien[fs::relative(e.path(), ordner).generic_string()] = testhilfe::lies_datei(e.path());
    return dateien;
}

struct EndeZuEnde : testing::Test {
    testhilfe::TempOrdner tmp;
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str()};
    testhilfe::FakeClaude claude;
    testhilfe::OhneWarten ohne_warten;
    testhilfe::Planungsfake planung;
    main::Fenster f;
    std::unique_ptr<main::App> app;
    main::Rahmen rahmen;
    guitest::Bildschirm leser{guitest::Bildschirm::Fremd{}};
    GLFWscrollfun mausrad = nullptr;
    GLFWdropfun ablage = nullptr;

    void SetUp() override {
        if (!guitest::hat_anzeige()) GTEST_SKIP() << "no display";
        testhilfe::frischer_zustand();
        std::string fehler;
        ASSERT_TRUE(main::oeffne_fenster(f, fehler)) << fehler;
        // The callbacks the toolkit's backend installed: input goes through them as GLFW would send it.
        mausrad = glfwSetScrollCallback(f.glfw, nullptr);
        glfwSetScrollCallback(f.glfw, mausrad);
        ablage = glfwSetDropCallback(f.glfw, nullptr);
        glfwSetDropCallback(f.glfw, ablage);
        ASSERT_TRUE(mausrad && ablage);
        app = main::App::neu({"aktenlotse", "--lang", "de"}, ImGui::GetCurrentContext(), f.skala);
        app->speichere = [](const Settings&) -> gemein::Erfolg { return {}; };
        app->einstellungen.api_key = "sk-ant-test";
        app->einstellungen.modell = "claude-sonnet-4-5";
        app->einstellungen.parallel = 2;
        app->einstellungen.schlagwoerter_schreiben = true;
    }
    void TearDown() override {
        if (app) {
            testhilfe::warte_auf_ende(app->archiv.job);
            testhilfe::warte_auf_ende(app->uebertragen.job);
        }
        app.reset();
        if (f.glfw) main::schliesse_fenster(f);
        ui::ORDNERWAHL = nullptr;
        einstellungen::ENGLISCH = false;
    }

    void bild(int n = 1) {
        for (int i = 0; i < n; ++i) {
            glfwPollEvents();
            main::zeichne_rahmen(f, *app, rahmen);
            leser.lies_zeichnung();
        }
    }
    void zeige_auf(ImVec2 punkt) {
        guitest::zeige_auf(f.glfw, f.skala, punkt);
        bild(2);
    }
    // Scrolls the page over its scroll bar until the text is in sight.
    bool suche(std::string_view text) {
        for (float richtung : {-3.0f, 3.0f})
            for (int i = 0; i < 30 && !leser.zeigt(text); ++i) {
                zeige_auf(ImVec2(1156.0f, 400.0f));
                mausrad(f.glfw, 0.0, richtung);
                bild(2);
            }
        return leser.zeigt(text);
    }
    bool klicke(std::string_view text, int n = 0) {
        if (!suche(text)) return false;
        const auto funde = leser.finde(text);
        if (static_cast<std::size_t>(n) >= funde.size()) return false;
        zeige_auf(funde[static_cast<std::size_t>(n)].mitte());
        // The button stays down for a few frames, as a hand holds it.
        guitest::linke_maustaste(f.glfw, true);
        bild(4);
        guitest::linke_maustaste(f.glfw, false);
        bild(3);
        return true;
    }
    // Draws frames until the screen's job has its summary (at most 20 s).
    bool warte_auf(std::optional<job::Job>& slot) {
        for (int i = 0; i < 2000; ++i) {
            bild();
            if (slot && slot->ergebnis) {
                bild(3);
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    std::string zusammenfassung(const std::optional<job::Job>& slot) {
        return slot && slot->ergebnis ? *slot->ergebnis : "(läuft)";
    }
};

}  // namespace

TEST_F(EndeZuEnde, ArchivPlanenAnlegenUebertragenUndRueckgaengig) {
    // The old archive: letters of two senders, two of them PDFs that will carry keywords.
    const fs::path archiv = fs::canonical(tmp.pfad) / "Ablage";
    const std::map<std::string, std::pair<std::string, std::string>> briefe = {
        {"Eingang/scan_001.pdf", {"Stadtwerke", "Stromrechnung"}},
        {"Eingang/scan_002.pdf", {"Stadtwerke", "Abschlag"}},
        {"Eingang/scan_003.txt", {"Stadtwerke", "Zaehlerstand"}},
        {"Alt/brief_004.txt", {"Hausverwaltung", "Nebenkosten"}},
        {"Alt/brief_005.txt", {"Hausverwaltung", "Mieterhoehung"}},
    };
    std::map<std::string, nlohmann::json> antworten;
    for (const auto& [rel, wer] : briefe) {
        const std::string text = testhilfe::brieftext(rel);
        testhilfe::schreibe_datei(archiv / rel, rel.ends_with(".pdf") ? testhilfe::einfaches_pdf({text}) : text);
        antworten[fs::path(rel).filename().string()] =
            testhilfe::info("2024-02-0" + rel.substr(rel.size() - 5, 1), "Brief", wer.second, wer.first, {"Post"},
                            "Ein Brief.");
    }
    const auto vorher = dateien_mit_bytes(archiv);
    planung.struktur = {{"Energie", "Strom und Gas"}, {"Wohnen", "Miete und Nebenkosten"}};
    planung.zuordnung = [](const testhilfe::Promptzeile& z) {
        return std::string(z.felder.at(0) == "Stadtwerke" ? "Energie" : "Wohnen");
    };
    claude.beantworter(testhilfe::nach_schema(
        {{"erkennbar",
          [&](const testhilfe::FakeAnfrage& a) {
              const auto treffer = antworten.find(testhilfe::dateiname_der_anfrage(a));
              return treffer == antworten.end() ? testhilfe::api_fehler(400, "unbekannt") : testhilfe::erfolg(treffer->second);
          }},
         {"zuordnung", [&](const testhilfe::FakeAnfrage& a) { return planung(a); }},
         {"eintraege", [&](const testhilfe::FakeAnfrage& a) { return planung(a); }},
         {"ordner", [&](const testhilfe::FakeAnfrage& a) { return planung(a); }}}));
    ui::ORDNERWAHL = [&](const std::optional<fs::path>&) { return std::optional<fs::path>(archiv); };

    // Archive screen: choose the folder; its scan starts by itself.
    app->seite = main::Seite::Archiv;
    bild(2);
    ASSERT_TRUE(klicke("Ordner wählen")) << leser.alles();
    ASSERT_TRUE(warte_auf(app->archiv.job));
    ASSERT_TRUE(suche("5 Dateien · ")) << leser.alles();

    // Analyse and plan: the plan view shows the folders Claude proposed.
    ASSERT_TRUE(klicke("5 Dateien analysieren und Struktur planen")) << leser.alles();
    ASSERT_TRUE(warte_auf(app->archiv.job)) << zusammenfassung(app->archiv.job);
    EXPECT_EQ(claude.anzahl() >= 5, true);
    ASSERT_TRUE(suche("3  Der Plan")) << zusammenfassung(app->archiv.job) << "\n" << leser.alles();
    EXPECT_TRUE(suche("Energie   (3)")) << leser.alles();
    EXPECT_TRUE(suche("Wohnen   (2)")) << leser.alles();
    // A click on a folder's header opens it: its description and a row per planned file.
    EXPECT_FALSE(leser.zeigt("Strom und Gas"));
    ASSERT_TRUE(klicke("Energie   (3)"));
    EXPECT_TRUE(suche("Strom und Gas")) << leser.alles();
    const auto plan = ui::kopie(app->archiv.plan);
    ASSERT_TRUE(plan);
    std::size_t zeilen = 0;
    for (const auto& e : plan->eintraege) {
        if (e.neuer_ordner != "Energie") continue;
        ++zeilen;
        EXPECT_TRUE(suche(e.neuer_name)) << e.neuer_name << "\n" << leser.alles();
        EXPECT_TRUE(leser.zeigt("← " + e.alter_pfad)) << e.alter_pfad;
    }
    EXPECT_EQ(zeilen, 3u);
    EXPECT_TRUE(guitest::fotografiere(f.glfw, "ende-zu-ende-plan"));

    // Create the new archive, leaving the originals to the transfer screen.
    ASSERT_TRUE(klicke("Danach auch die Originale im alten Archiv umbenennen (mit Schlagwörtern)"));
    EXPECT_FALSE(app->archiv.optionen.originale_umbenennen);
    ASSERT_TRUE(klicke("Neues Archiv anlegen"));
    ASSERT_TRUE(warte_auf(app->archiv.job)) << zusammenfassung(app->archiv.job);
    const auto angelegt = ui::kopie(app->archiv.angelegt);
    ASSERT_TRUE(angelegt.has_value()) << zusammenfassung(app->archiv.job);
    const fs::path* neu = &angelegt->ordner;
    ASSERT_TRUE(suche("Neues Archiv angelegt:")) << leser.alles();
    EXPECT_TRUE(fs::is_regular_file(*neu / "_Aktenlotse-Bericht.csv"));
    EXPECT_EQ(dateien_mit_bytes(archiv), vorher);  // creating copies only

    // Transfer screen: the new archive dropped brings the old one.
    ASSERT_TRUE(klicke("Namen übertragen"));
    EXPECT_EQ(app->seite, main::Seite::Uebertragen);
    EXPECT_TRUE(leser.zeigt("Noch keine Übertragung."));
    const std::string pfad = neu->string();
    const char* pfade[] = {pfad.c_str()};
    ablage(f.glfw, 1, pfade);
    bild(2);
    EXPECT_EQ(app->uebertragen.neu, fs::canonical(*neu));
    EXPECT_EQ(app->uebertragen.alt, archiv);

    ASSERT_TRUE(klicke("Prüfen und Vorschau zeigen"));
    ASSERT_TRUE(warte_auf(app->uebertragen.job)) << zusammenfassung(app->uebertragen.job);
    ASSERT_TRUE(suche("2  Vorschau")) << zusammenfassung(app->uebertragen.job) << "\n" << leser.alles();
    EXPECT_TRUE(suche("3 wird umbenannt")) << leser.alles();
    EXPECT_TRUE(suche("2 wird umbenannt, Schlagwörter dazu")) << leser.alles();
    EXPECT_TRUE(guitest::fotografiere(f.glfw, "ende-zu-ende-vorschau"));
    ASSERT_TRUE(klicke("5 Dateien im alten Archiv umbenennen"));
    ASSERT_TRUE(warte_auf(app->uebertragen.job)) << zusammenfassung(app->uebertragen.job);
    const auto umbenannt = dateien_mit_bytes(archiv);
    EXPECT_NE(umbenannt, vorher);
    EXPECT_EQ(umbenannt.size(), vorher.size());
    for (const auto& [rel, bytes] : umbenannt) EXPECT_EQ(vorher.count(rel), 0u) << rel << " kept its name";
    EXPECT_FALSE(suche("2  Vorschau"));  // a finished run takes the preview away

    // The run heads the history; its undo gives every original its name and bytes back.
    ASSERT_TRUE(suche("Rückgängig machen")) << leser.alles();
    EXPECT_EQ(leser.anzahl("Rückgängig machen"), 1u);
    ASSERT_TRUE(klicke("Rückgängig machen"));
    ASSERT_TRUE(warte_auf(app->uebertragen.job)) << zusammenfassung(app->uebertragen.job);
    EXPECT_EQ(zusammenfassung(app->uebertragen.job).rfind("Rückgängig: 5 Dateien zurück, 0 Fehler", 0), 0u)
        << zusammenfassung(app->uebertragen.job);
    EXPECT_TRUE(suche("Rückgängig: 5 Dateien zurück, 0 Fehler")) << leser.alles();
    EXPECT_EQ(dateien_mit_bytes(archiv), vorher);
}
