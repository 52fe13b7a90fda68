// Every screen in the real window, in German and English, saved as pictures next to the test
// program for a look at them; the archive and transfer screens in each state, dark and light.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "hilfe/laufender_job.h"
#include "hilfe_gui/beispiele.h"
#include "hilfe_gui/fensterfoto.h"
#include "main/app.h"
#include "main/fenster.h"
#include "stil/thema.h"
#include "ui/umbenennen/vorschlag.h"

namespace fs = std::filesystem;
namespace uu = ui::umbenennen;

namespace {

using guitest::hat_anzeige;
using testhilfe::lege;

void beispielzeilen(main::App& app) {
    std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
    auto& z = app.umbenennen.vorschlaege->wert;
    uu::Vorschlag a = uu::neuer_vorschlag("/home/anna/Scans/20250314_121500.pdf");
    a.stand = uu::Bereit{};
    a.name = "2025-03-14 Rechnung Strom Stadtwerke AM";
    a.schlagwoerter = "Strom; Abschlag; Jahresrechnung";
    a.weg = "Textebene";
    uu::Vorschlag b = uu::neuer_vorschlag("/home/anna/Scans/20250315_090000.pdf");
    b.stand = uu::Bereit{};
    b.name = "2025-03-15 Bescheid Steuer Finanzamt";
    b.weg = "schon bekannt – keine Anfrage";
    b.uebernehmen = false;
    uu::Vorschlag c = uu::neuer_vorschlag("/home/anna/Scans/20250316_101010.jpg");
    c.stand = uu::NichtErkennbar{einstellungen::tr("Inhalt nicht lesbar", "content not readable")};
    c.uebernehmen = false;
    uu::Vorschlag d = uu::neuer_vorschlag("/home/anna/Scans/20250317_111111.pdf");
    d.stand = uu::Umbenannt{"/home/anna/Scans/2025-03-17 Brief Versicherung.pdf", ""};
    d.uebernehmen = false;
    uu::Vorschlag e = uu::neuer_vorschlag("/home/anna/Scans/20250318_121212.pdf");
    z = {a, b, c, d, e};
}

struct Bildschirme : testing::Test {
    main::Fenster f;
    std::unique_ptr<main::App> app;
    main::Rahmen rahmen;

    void SetUp() override {
        if (!hat_anzeige()) GTEST_SKIP() << "no display";
        std::string fehler;
        ASSERT_TRUE(main::oeffne_fenster(f, fehler)) << fehler;
    }
    void TearDown() override {
        app.reset();
        if (f.glfw) main::schliesse_fenster(f);
        einstellungen::ENGLISCH = false;
        stil::DUNKEL = 0;
    }
    // Where the wheel turns: over the page's lower part, or over its scroll bar (pages with lists that
    // scroll on their own).
    ImVec2 rad_ort{700.0f, 500.0f};
    void zeichne(int n, float rad = 0.0f) {
        for (int i = 0; i < n; ++i) {
            glfwPollEvents();
            if (rad != 0.0f && i == 0) {
                // Scroll the page, as the mouse wheel would.
                glfwSetCursorPos(f.glfw, rad_ort.x * f.skala, rad_ort.y * f.skala);
                glfwPollEvents();
                ImGui::GetIO().MouseWheel += rad;
            }
            if (rad != 0.0f && i == 1) glfwSetCursorPos(f.glfw, 0.0, 790.0 * f.skala);  // no hover in the picture
            main::zeichne_rahmen(f, *app, rahmen);
        }
    }
    void foto(const std::string& name) { EXPECT_TRUE(guitest::fotografiere(f.glfw, name)) << name; }
    void beide_seiten(const char* sprache) {
        app->modell_meldung = main::Meldung{main::Meldung::Art::Fehler,
                                            einstellungen::tr("In der Zwischenablage liegt kein Text.",
                                                              "There is no text on the clipboard.")};
        beispielzeilen(*app);
        app->seite = main::Seite::Umbenennen;
        zeichne(4);
        foto(std::string("umbenennen-") + sprache);
        zeichne(4, -40.0f);
        foto(std::string("umbenennen-vorschlaege-") + sprache);
        app->seite = main::Seite::Einstellungen;
        zeichne(4, 100.0f);
        foto(std::string("einstellungen-") + sprache);
        zeichne(4, -40.0f);
        foto(std::string("einstellungen-allgemein-") + sprache);
        zeichne(2, 100.0f);  // back to the top for the next screen
    }
    // The page from the top, and when it is long, once more scrolled to its end.
    void seite(const std::string& name, bool lang = false) {
        zeichne(2, 200.0f);
        zeichne(3);
        foto(name);
        if (!lang) return;
        // Twice: rows first laid out on the way down may change the page's height by a point.
        zeichne(2, -200.0f);
        zeichne(3, -200.0f);
        foto(name + "-unten");
    }

    void archiv(const std::string& endung) {
        app->seite = main::Seite::Archiv;
        auto& z = app->archiv;
        z.ordner.reset();
        z.optionen.ausgeschlossen.clear();
        z.bestand = ui::neuer_platz<std::shared_ptr<archiv::Bestand>>();
        z.plan = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
        z.angelegt = ui::neuer_platz<std::optional<ui::archiv::Angelegt>>();
        seite("archiv-leer-" + endung);
        z.ordner = "/home/anna/Archiv";
        z.optionen.ausgeschlossen = {"Privat", "Steuer/2019 alt"};
        lege(z.bestand, guitest::beispielbestand());
        z.probelauf = 100;
        seite("archiv-erfasst-" + endung, true);
        z.probelauf = 0;
        lege(z.plan, guitest::beispielplan(600));
        z.planansicht.offen = {"Ablage/Ordner 10", "Finanzen/Steuer", "_Unklar"};
        seite("archiv-geplant-" + endung, true);
        lege(z.plan, std::shared_ptr<archiv::Plan>());
        lege(z.angelegt, std::optional<ui::archiv::Angelegt>(ui::archiv::Angelegt{"/home/anna/Archiv – neu geordnet 2025-03-14"}));
        seite("archiv-angelegt-" + endung, true);
    }

    void uebertragen(const std::string& endung) {
        app->seite = main::Seite::Uebertragen;
        auto& z = app->uebertragen;
        z.alt.reset();
        z.neu.reset();
        z.vorschau = ui::neuer_platz<std::shared_ptr<::uebertragen::Vorschau>>();
        z.ergebnis = ui::neuer_platz<std::optional<std::string>>();
        seite("uebertragen-leer-" + endung);
        z.neu = "/home/anna/Archiv – neu geordnet 2025-03-14";
        z.alt = "/home/anna/Archiv";
        seite("uebertragen-gewaehlt-" + endung);
        lege(z.vorschau, guitest::beispielvorschau(40));
        seite("uebertragen-geprueft-" + endung, true);
        lege(z.vorschau, std::shared_ptr<::uebertragen::Vorschau>());
        lege(z.ergebnis, std::optional<std::string>(einstellungen::tr(
                             "Übertragen: 38 umbenannt, 14 mit Schlagwörtern, 0 Fehler",
                             "Transferred: 38 renamed, 14 with keywords, 0 errors")));
        // The run heads the history, above the earlier ones.
        z.verlauf.protokolle = std::vector<fs::path>{"/daten/uebertragungen/2025-03-14_16-02-11.csv",
                                                     "/daten/uebertragungen/2025-03-02_09-40-55.csv",
                                                     "/daten/uebertragungen/2025-02-20_18-15-03.csv"};
        z.verlauf.zuletzt_gezeigt = ImGui::GetFrameCount();
        seite("uebertragen-uebertragen-" + endung);
        z.verlauf.protokolle.reset();
    }
};

}  // namespace

TEST_F(Bildschirme, DeutschUndEnglisch) {
    app = main::App::neu({"aktenlotse", "--lang", "de", "--theme", "light"}, ImGui::GetCurrentContext(), f.skala);
    app->speichere = [](const Settings&) -> gemein::Erfolg { return {}; };
    app->einstellungen.personen = {{"AM", "Anna Muster"}};
    app->einstellungen.abkuerzungen = {{"AOK", "Allgemeine Ortskrankenkasse"}};
    app->umbenennen.ordner = {"/home/anna/Scans"};
    beide_seiten("de");
    // The language is fixed for a run; the test switches it between two sets of pictures.
    einstellungen::ENGLISCH = true;
    beide_seiten("en");
}

TEST_F(Bildschirme, ArchivUndUebertragenInJedemZustandHellUndDunkel) {
    rad_ort = ImVec2(1156.0f, 400.0f);  // the page's scroll bar
    app = main::App::neu({"aktenlotse", "--lang", "de", "--theme", "light"}, ImGui::GetCurrentContext(), f.skala);
    app->speichere = [](const Settings&) -> gemein::Erfolg { return {}; };
    app->einstellungen.modell = "claude-sonnet-4-5";
    for (const bool englisch : {false, true}) {
        for (const bool dunkel : {false, true}) {
            einstellungen::ENGLISCH = englisch;
            stil::DUNKEL = dunkel ? 1 : 0;
            stil::setze_thema(nullptr);
            const std::string endung = std::string(englisch ? "en" : "de") + (dunkel ? "-dunkel" : "-hell");
            archiv(endung);
            uebertragen(endung);
        }
    }
}
