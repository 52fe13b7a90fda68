// The rename and settings screens in the real window, in German and English, saved as pictures
// next to the test program for a look at them.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include <imgui.h>

#include "einstellungen/sprache.h"
#include "main/app.h"
#include "main/fenster.h"
#include "ui/umbenennen/vorschlag.h"

namespace fs = std::filesystem;
namespace uu = ui::umbenennen;

namespace {

bool hat_anzeige() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

fs::path bauordner() { return fs::read_symlink("/proc/self/exe").parent_path(); }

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
    }
    void zeichne(int n, float rad = 0.0f) {
        for (int i = 0; i < n; ++i) {
            glfwPollEvents();
            if (rad != 0.0f && i == 0) {
                // Scroll the page over its lower part, as the mouse wheel would.
                glfwSetCursorPos(f.glfw, 700.0 * f.skala, 500.0 * f.skala);
                glfwPollEvents();
                ImGui::GetIO().MouseWheel += rad;
            }
            if (rad != 0.0f && i == 1) glfwSetCursorPos(f.glfw, 0.0, 790.0 * f.skala);  // no hover in the picture
            main::zeichne_rahmen(f, *app, rahmen);
        }
    }
    void foto(const std::string& name) {
        const fs::path bild = bauordner() / (name + ".png");
        fs::remove(bild);
        const Window w = glfwGetX11Window(f.glfw);
        const std::string befehl = "import -window " + std::to_string(w) + " '" + bild.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(befehl.c_str()), 0);
        EXPECT_TRUE(fs::exists(bild)) << bild;
    }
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
