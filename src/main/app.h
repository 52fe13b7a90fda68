#pragma once
// The application object: every piece of user-interface state, read and written on the main thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "claude/modelle.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "inhalt/inhalt.h"
#include "job/job.h"
#include "job/kanal.h"
#include "ui/archiv/zustand.h"
#include "ui/uebertragen/zustand.h"
#include "ui/umbenennen/vorschlag.h"

struct GLFWwindow;

namespace main {

enum class Seite : std::uint8_t { Umbenennen = 0, Archiv = 1, Uebertragen = 2, Einstellungen = 3 };

struct UmbenennenZustand {
    std::optional<job::Job> job;  // the analysis job and the apply job
    std::vector<std::filesystem::path> ordner;
    std::vector<std::filesystem::path> dateien;
    ui::umbenennen::Vorschlagsliste vorschlaege = ui::neuer_platz<std::vector<ui::umbenennen::Vorschlag>>();
    bool bekannte_uebernehmen = true;
    bool nur_name = true;
    bool unterordner = false;
    bool nur_frische = true;
    inhalt::Texterkennung texterkennung = inhalt::Texterkennung::NurWoNoetig;
};

using ui::archiv::ArchivZustand;
using ui::uebertragen::UebertragenZustand;

// Outcome of the last model-list request, shown on the settings screen.
struct Meldung {
    enum class Art : std::uint8_t { Erfolg = 0, Fehler = 1 };
    Art art = Art::Erfolg;
    std::string text;
};

using Modellantwort = gemein::Resultat<std::vector<claude::Modell>>;
using Zeitpunkt = std::chrono::steady_clock::time_point;

// What the frame loop hands to the per-frame update, and what the update asks of it.
struct Rahmen {
    GLFWwindow* fenster = nullptr;  // none in tests without a window
    // Uploads an RGBA picture as a texture; none without a renderer.
    std::function<ImTextureID(int breite, int hoehe, const std::uint8_t* rgba)> lade_textur;
    float skala = 1.0f;           // pixels per point of the display the window is on
    bool neu_zeichnen = false;    // set by the update: draw again after 0.15 s even without input
};

struct App {
    std::optional<Meldung> modell_meldung;
    std::optional<job::Empfaenger<Modellantwort>> modell_empfaenger;  // the request in flight
    einstellungen::Paar neue_person;
    einstellungen::Paar neue_abkuerzung;
    bool schluessel_sichtbar = false;
    std::optional<ImTextureID> logo;
    UmbenennenZustand umbenennen;
    ArchivZustand archiv;
    UebertragenZustand uebertragen;
    Settings einstellungen;
    std::string status;
    std::vector<claude::Modell> modelle;
    Settings gespeichert;  // the copy changes are detected against
    std::optional<Zeitpunkt> geaendert_seit;
    bool status_fehler = false;
    Seite seite = Seite::Umbenennen;

    // Seams for tests: the monotonic clock of the autosave and the save itself.
    std::function<Zeitpunkt()> uhr = [] { return std::chrono::steady_clock::now(); };
    std::function<gemein::Erfolg(const Settings&)> speichere;

    // The creator: reads the settings and the command line (argumente[0] is the program), installs
    // fonts (baked for `skala` pixels per point) and theme into the GUI context, and starts the
    // model-list request when a key is known.
    static std::unique_ptr<App> neu(const std::vector<std::string>& argumente, ImGuiContext* ui, float skala);

    // Starts a model-list request on its own thread; an answer still outstanding is made void.
    void lade_modelle();

    // One frame: results of background work, drops, the four panels, autosave, repaint wish.
    void update(Rahmen& rahmen);

    // The central panel: page header, the screen's body, its job panel. Returns the panel's repaint
    // wish, which is also OR-ed into neu_zeichnen.
    bool zeige_seite(bool& neu_zeichnen);

    // The window is closing: a change still waiting for its autosave is written now.
    void beim_schliessen();
};

// The creator's steps in order; without a GUI context (tests) fonts and theme are left out.
std::unique_ptr<App> erzeuge_app(const std::vector<std::string>& argumente, ImGuiContext* ui = nullptr,
                                 float skala = 1.0f);

}  // namespace main
