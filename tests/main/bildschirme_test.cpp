// Every screen in the real window, in German and English; the archive and transfer screens in each
// state, dark and light. Each view shows its texts in the language in force and none of the other,
// and its surfaces in the colours of the theme in force; it is also saved as a picture next to the
// test program for a look at it.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "hilfe/laufender_job.h"
#include "hilfe_gui/beispiele.h"
#include "hilfe_gui/bildschirm.h"
#include "hilfe_gui/fenstermaus.h"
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

// A text of a view in German and English.
struct Text {
    const char* de;
    const char* en;
};
// Names, paths and numbers: the same in both languages.
Text gleich(const char* t) { return {t, t}; }

// What a view must show, and what it must not.
struct Erwartet {
    std::vector<Text> zeigt;
    std::vector<Text> nicht = {};
};

struct Bildschirme : testing::Test {
    main::Fenster f;
    std::unique_ptr<main::App> app;
    main::Rahmen rahmen;
    guitest::Bildschirm leser{guitest::Bildschirm::Fremd{}};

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
            leser.lies_zeichnung();
        }
    }
    // A click as a hand gives it, on the first place the window shows the text.
    void klicke(std::string_view text) {
        const auto fund = leser.finde_erstes(text);
        ASSERT_TRUE(fund.has_value()) << text << "\n" << leser.alles();
        guitest::zeige_auf(f.glfw, f.skala, fund->mitte());
        zeichne(2);
        guitest::linke_maustaste(f.glfw, true);
        zeichne(4);
        guitest::linke_maustaste(f.glfw, false);
        zeichne(2);
        glfwSetCursorPos(f.glfw, 0.0, 790.0 * f.skala);  // no hover in the picture
        zeichne(2);
    }
    // Checks what the window shows now and saves it as a picture.
    void foto(const std::string& name, const Erwartet& erwartet) {
        const bool englisch = einstellungen::ENGLISCH;
        for (const Text& t : erwartet.zeigt) {
            const std::string_view soll = englisch ? t.en : t.de, andere = englisch ? t.de : t.en;
            EXPECT_TRUE(leser.zeigt(soll)) << name << ": " << soll << "\n" << leser.alles();
            if (andere != soll) {
                EXPECT_FALSE(leser.zeigt(andere)) << name << ": " << andere;
            }
        }
        for (const Text& t : erwartet.nicht) {
            EXPECT_FALSE(leser.zeigt(englisch ? t.en : t.de)) << name << ": " << (englisch ? t.en : t.de);
        }
        // Panels and cards in the colours of the theme in force, none in those of the other.
        const stil::Palette& p = stil::farben();
        const stil::Palette& andere = stil::palette(stil::DUNKEL == 0);
        EXPECT_TRUE(leser.hat_flaeche(p.panel)) << name;
        EXPECT_TRUE(leser.hat_flaeche(p.erhoben)) << name;
        EXPECT_FALSE(leser.hat_flaeche(andere.panel)) << name;
        EXPECT_FALSE(leser.hat_flaeche(andere.erhoben)) << name;
        EXPECT_TRUE(guitest::fotografiere(f.glfw, name)) << name;
    }
    void beide_seiten(const char* sprache) {
        app->modell_meldung = main::Meldung{main::Meldung::Art::Fehler,
                                            einstellungen::tr("In der Zwischenablage liegt kein Text.",
                                                              "There is no text on the clipboard.")};
        beispielzeilen(*app);
        app->seite = main::Seite::Umbenennen;
        zeichne(4);
        foto(std::string("umbenennen-") + sprache,
             {{{"Was soll benannt werden?", "What should be named?"},
               gleich("/home/anna/Scans"),
               {"Unterordner einbeziehen", "Include subfolders"},
               {"Nur frische Scans", "Fresh scans only"},
               {"Texterkennung (OCR)", "Text recognition (OCR)"}}});
        zeichne(4, -40.0f);
        foto(std::string("umbenennen-vorschlaege-") + sprache,
             {{{"5 Dateien, 2 mit Vorschlag – Namen lassen sich direkt ändern",
                "5 files, 2 with a suggestion – names can be edited directly"},
               gleich("2025-03-14 Rechnung Strom Stadtwerke AM"),
               gleich("Strom; Abschlag; Jahresrechnung"),
               {"schon bekannt – keine Anfrage", "already known – no request"},
               {"nicht erkennbar – Inhalt nicht lesbar", "not recognisable – content not readable"},
               gleich("2025-03-17 Brief Versicherung.pdf"),
               {"wird analysiert …", "analysing …"},
               {"1 übernehmen", "Apply 1"},
               {"Liste leeren", "Clear list"}}});
        app->seite = main::Seite::Einstellungen;
        zeichne(4, 100.0f);
        foto(std::string("einstellungen-") + sprache,
             {{{"Anthropic-API", "Anthropic API"},
               {"In der Zwischenablage liegt kein Text.", "There is no text on the clipboard."},
               {"Prüfen und Modelle laden", "Check and load models"},
               {"Kürzel am Ende des Dateinamens", "initials at the end of the file name"},
               gleich("Anna Muster"),
               {"Feste Abkürzungen", "Fixed abbreviations"},
               gleich("Allgemeine Ortskrankenkasse")}});
        zeichne(4, -40.0f);
        foto(std::string("einstellungen-allgemein-") + sprache,
             {{{"Scanner-Ordner", "Scanner folder"},
               {"Gleichzeitige Anfragen", "Parallel requests"}}});
        zeichne(2, 100.0f);  // back to the top for the next screen
    }
    // The page from the top, and when it is long, once more scrolled to its end.
    void seite(const std::string& name, const Erwartet& oben, const std::optional<Erwartet>& unten = std::nullopt) {
        zeichne(2, 200.0f);
        zeichne(3);
        foto(name, oben);
        if (!unten) return;
        nach_unten();
        foto(name + "-unten", *unten);
    }
    void nach_unten() {
        // Twice: rows first laid out on the way down may change the page's height by a point.
        zeichne(2, -200.0f);
        zeichne(3, -200.0f);
    }

    void archiv(const std::string& endung) {
        app->seite = main::Seite::Archiv;
        auto& z = app->archiv;
        z.ordner.reset();
        z.optionen.ausgeschlossen.clear();
        z.bestand = ui::neuer_platz<std::shared_ptr<archiv::Bestand>>();
        z.plan = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
        z.angelegt = ui::neuer_platz<std::optional<ui::archiv::Angelegt>>();
        z.planansicht = ui::archiv::Planansicht{};
        const Text abschnitt_plan{"3  Der Plan", "3  The plan"};
        const Text scanzeile{"1234 Dateien · 294.2 MB · davon 200 schon analysiert · 3 ausgeschlossen",
                             "1234 files · 294.2 MB · 200 already analysed · 3 excluded"};
        seite("archiv-leer-" + endung,
              {{{"1  Archivordner", "1  Archive folder"},
                {"Noch kein Ordner gewählt.", "No folder selected yet."},
                {"Ordner wählen", "Choose folder"}},
               {{"Bestand erfassen", "Scan contents"},
                {"Ausgeschlossene Unterordner", "Excluded subfolders"},
                {"2  Analysieren und planen", "2  Analyse and plan"}}});
        z.ordner = "/home/anna/Archiv";
        z.optionen.ausgeschlossen = {"Privat", "Steuer/2019 alt"};
        lege(z.bestand, guitest::beispielbestand());
        z.probelauf = 100;
        seite("archiv-erfasst-" + endung,
              {{gleich("/home/anna/Archiv"),
                {"Bestand erfassen", "Scan contents"},
                {"Ausgeschlossene Unterordner", "Excluded subfolders"},
                gleich("Steuer/2019 alt"),
                scanzeile,
                {"2  Analysieren und planen", "2  Analyse and plan"}},
               {abschnitt_plan}},
              Erwartet{{{"Probelauf: nur die ersten", "Trial run: only the first"},
                        {"Geschätzt: ca. 2–4 $ für 100 Dateien", "Estimate: about $2–4 for 100 files"},
                        {"1034 Dateien analysieren und Struktur planen", "Analyse 1034 files and plan structure"}},
                       {abschnitt_plan}});
        z.probelauf = 0;
        // A folder of the plan, opened with the mouse.
        lege(z.plan, guitest::beispielplan(600));
        nach_unten();
        klicke("Ablage/Ordner 10   (58)");
        seite("archiv-geplant-" + endung, {{scanzeile}},
              Erwartet{{abschnitt_plan,
                        {"bitte ansehen – noch ist nichts angelegt", "please review – nothing has been created yet"},
                        {"600 Dateien", "600 files"},
                        {"1 unklar", "1 unclear"},
                        {"1 Sammelscans", "1 bulk scans"},
                        {"Neues Archiv anlegen", "Create new archive"},
                        {"Plan als CSV speichern", "Save plan as CSV"},
                        gleich("Ablage/Ordner 10   (58)"),
                        gleich("2024-01-01 Brief Absender 100.pdf"),
                        gleich("← Post/Stapel/Scan_100.pdf")}});
        lege(z.plan, std::shared_ptr<archiv::Plan>());
        lege(z.angelegt, std::optional<ui::archiv::Angelegt>(ui::archiv::Angelegt{"/home/anna/Archiv – neu geordnet 2025-03-14"}));
        seite("archiv-angelegt-" + endung, {{scanzeile}, {abschnitt_plan}},
              Erwartet{{{"Neues Archiv angelegt: /home/anna/Archiv – neu geordnet 2025-03-14. Darin "
                         "_Aktenlotse-Bericht.csv (alt → neu) und _Ordnerstruktur.txt.",
                         "New archive created: /home/anna/Archiv – neu geordnet 2025-03-14. It contains "
                         "_Aktenlotse-Bericht.csv (old → new) and _Ordnerstruktur.txt."},
                        {"Öffnen", "Open"}},
                       {abschnitt_plan, {"Neues Archiv anlegen", "Create new archive"}}});
    }

    void uebertragen(const std::string& endung) {
        app->seite = main::Seite::Uebertragen;
        auto& z = app->uebertragen;
        z.alt.reset();
        z.neu.reset();
        z.vorschau = ui::neuer_platz<std::shared_ptr<::uebertragen::Vorschau>>();
        z.ergebnis = ui::neuer_platz<std::optional<ui::uebertragen::Ergebnistext>>();
        const Text vorschau{"2  Vorschau", "2  Preview"};
        seite("uebertragen-leer-" + endung,
              {{{"1  Die beiden Archive", "1  The two archives"},
                {"noch nicht gewählt", "not selected yet"},
                {"Prüfen und Vorschau zeigen", "Check and show preview"},
                {"Noch keine Übertragung.", "No transfers yet."}},
               {gleich("/home/anna/Archiv"), vorschau}});
        z.neu = "/home/anna/Archiv – neu geordnet 2025-03-14";
        z.alt = "/home/anna/Archiv";
        seite("uebertragen-gewaehlt-" + endung,
              {{gleich("/home/anna/Archiv – neu geordnet 2025-03-14")}, {{"noch nicht gewählt", "not selected yet"}, vorschau}});
        lege(z.vorschau, guitest::beispielvorschau(40));
        seite("uebertragen-geprueft-" + endung,
              {{vorschau,
                {"noch ist nichts verändert", "nothing has been changed yet"},
                {"24 wird umbenannt", "24 will be renamed"},
                {"1 Original nicht gefunden", "1 original not found"},
                gleich("Scan_0001.pdf")}},
              Erwartet{{vorschau, {"36 Dateien im alten Archiv umbenennen", "Rename 36 files in the old archive"}}});
        lege(z.vorschau, std::shared_ptr<::uebertragen::Vorschau>());
        lege(z.ergebnis, std::optional<ui::uebertragen::Ergebnistext>(ui::uebertragen::Ergebnistext{einstellungen::tr(
                             "Übertragen: 38 umbenannt, 14 mit Schlagwörtern, 0 Fehler",
                             "Transferred: 38 renamed, 14 with keywords, 0 errors")}));
        // The run heads the history, above the earlier ones.
        z.verlauf.protokolle = std::vector<fs::path>{"/daten/uebertragungen/2025-03-14_16-02-11.csv",
                                                     "/daten/uebertragungen/2025-03-02_09-40-55.csv",
                                                     "/daten/uebertragungen/2025-02-20_18-15-03.csv"};
        z.verlauf.zuletzt_gezeigt = ImGui::GetFrameCount();
        seite("uebertragen-uebertragen-" + endung,
              {{{"Übertragen: 38 umbenannt, 14 mit Schlagwörtern, 0 Fehler",
                 "Transferred: 38 renamed, 14 with keywords, 0 errors"},
                gleich("2025-03-14_16-02-11"),
                gleich("2025-02-20_18-15-03"),
                {"Rückgängig machen", "Undo"}},
               {vorschau}});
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
