/*
 * Opens the window with its GL and GUI contexts and runs the frame loop until the window is
 * closed. The input callbacks set one shared flag, which the loop uses to choose between drawing
 * on and sleeping. Each pass handles events first and then calls zeichne_rahmen, which adapts to
 * the display's scale, runs the App's update and presents the result. Teardown goes the other way
 * round: the App first, then the GUI backends and context, then the window.
 */
#include "main/fenster.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "job/faden.h"
#include "plattform/ablage.h"
#include "stil/schriften.h"

namespace main {

namespace {

// Filled by GLFW's error callback, so oeffne_fenster can give the reason for a failure.
std::string LETZTER_FEHLER;
std::atomic<bool> EINGABE{false};  // input arrived since the last frame

// The text is copied because GLFW guarantees its pointer only until the callback returns.
void merke_fehler(int, const char* text) { LETZTER_FEHLER = text != nullptr ? text : ""; }

// Our callbacks go in first; the toolkit backend installed after them calls them on.
void eingabe_gesehen() { EINGABE.store(true); }
void bei_cursor(GLFWwindow*, double, double) { eingabe_gesehen(); }
void bei_knopf(GLFWwindow*, int, int, int) { eingabe_gesehen(); }
void bei_rad(GLFWwindow*, double, double) { eingabe_gesehen(); }
void bei_taste(GLFWwindow*, int, int, int, int) { eingabe_gesehen(); }
void bei_zeichen(GLFWwindow*, unsigned int) { eingabe_gesehen(); }
void bei_fokus(GLFWwindow*, int) { eingabe_gesehen(); }
void bei_betreten(GLFWwindow*, int) { eingabe_gesehen(); }
void bei_groesse(GLFWwindow*, int, int) { eingabe_gesehen(); }
void bei_auffrischen(GLFWwindow*) { eingabe_gesehen(); }
void bei_skala(GLFWwindow*, float, float) { eingabe_gesehen(); }

float fensterskala(GLFWwindow* w) {
    float sx = 1.0f, sy = 1.0f;
    glfwGetWindowContentScale(w, &sx, &sy);
    // zeichne_rahmen divides by this value, so zero or less is replaced by 1.
    return sx > 0.0f ? sx : 1.0f;
}

void setze_grenzen(GLFWwindow* w, float skala) {
    // Adding 0.5 rounds to the nearest pixel before the cast cuts off: at scale 1.25 the limits
    // are 1125 by 750.
    glfwSetWindowSizeLimits(w, static_cast<int>(MINDEST_BREITE * skala + 0.5f),
                            static_cast<int>(MINDEST_HOEHE * skala + 0.5f), GLFW_DONT_CARE, GLFW_DONT_CARE);
}

ImTextureID lade_textur(int breite, int hoehe, const std::uint8_t* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, breite, hoehe, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The GL texture name itself serves as the ID, which the OpenGL backend casts back when
    // drawing. Nothing here deletes the texture.
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex));
}

}  // namespace

bool oeffne_fenster(Fenster& f, std::string& fehler) {
    // Set before glfwInit, which GLFW allows, so that a failing start is recorded too.
    glfwSetErrorCallback(merke_fehler);
    if (!glfwInit()) {
        fehler = LETZTER_FEHLER.empty() ? "the window system could not be initialised" : LETZTER_FEHLER;
        return false;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);  // the size is given in points
    f.glfw = glfwCreateWindow(FENSTER_BREITE, FENSTER_HOEHE, "Aktenlotse", nullptr, nullptr);
    if (f.glfw == nullptr) {
        fehler = LETZTER_FEHLER.empty() ? "the window could not be created" : LETZTER_FEHLER;
        // Undoes glfwInit here, since schliesse_fenster returns at once when there is no window.
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(f.glfw);
    // Swapping waits for the display's refresh, which paces the loop while it only polls.
    glfwSwapInterval(1);
    f.skala = fensterskala(f.glfw);
    setze_grenzen(f.glfw, f.skala);

    glfwSetCursorPosCallback(f.glfw, bei_cursor);
    glfwSetMouseButtonCallback(f.glfw, bei_knopf);
    glfwSetScrollCallback(f.glfw, bei_rad);
    glfwSetKeyCallback(f.glfw, bei_taste);
    glfwSetCharCallback(f.glfw, bei_zeichen);
    glfwSetWindowFocusCallback(f.glfw, bei_fokus);
    glfwSetCursorEnterCallback(f.glfw, bei_betreten);
    glfwSetFramebufferSizeCallback(f.glfw, bei_groesse);
    glfwSetWindowRefreshCallback(f.glfw, bei_auffrischen);
    glfwSetWindowContentScaleCallback(f.glfw, bei_skala);
    plattform::beobachte_ablage(f.glfw);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the toolkit keeps no state between runs
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // buttons can be reached and pressed from the keyboard
    ImGui_ImplGlfw_InitForOpenGL(f.glfw, true);
    // GLSL 1.30 belongs to OpenGL 3.0, the version requested for the context above.
    ImGui_ImplOpenGL3_Init("#version 130");
    return true;
}

void schliesse_fenster(Fenster& f) {
    if (f.glfw == nullptr) return;
    // The backends go before the GUI context they are attached to, and the renderer releases its
    // GL objects while the window's context still exists.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(f.glfw);
    glfwTerminate();
    f.glfw = nullptr;
}

void zeichne_rahmen(Fenster& f, App& app, Rahmen& rahmen) {
    ImGuiIO& io = ImGui::GetIO();
    const float skala = fensterskala(f.glfw);
    if (skala != f.skala) {
        // A display of another density: glyphs are baked anew for it, the limits follow in points.
        f.skala = skala;
        // This block must stay ahead of ImGui::NewFrame, because the font atlas may not change
        // during a frame. The texture is rebuilt after the fonts, or the old glyph picture would
        // stay in use.
        setze_grenzen(f.glfw, skala);
        stil::installiere_schriften(io, skala);
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    // The layout works in points: the display is `skala` pixels per point.
    io.DisplaySize = ImVec2(io.DisplaySize.x / skala, io.DisplaySize.y / skala);
    // The two factors cancel out: at scale 2 a display of 2360 by 1600 becomes 1180 by 800 points,
    // and a framebuffer scale of 1 becomes 2. The GLFW backend sets both anew each frame, so the
    // scaling does not add up.
    io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * skala, io.DisplayFramebufferScale.y * skala);
    if (ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = ImVec2(io.MousePos.x / skala, io.MousePos.y / skala);
    ImGui::NewFrame();

    rahmen.fenster = f.glfw;
    rahmen.skala = skala;
    rahmen.lade_textur = lade_textur;
    // The wish holds for one frame only; the update has to ask again each time.
    rahmen.neu_zeichnen = false;
    app.update(rahmen);

    ImGui::Render();
    int b = 0, h = 0;
    glfwGetFramebufferSize(f.glfw, &b, &h);
    // A minimised window can have a framebuffer of size zero; drawing and swapping are then
    // skipped, but Render has already ended the GUI frame.
    if (b > 0 && h > 0) {
        glViewport(0, 0, b, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(f.glfw);
    }
}

int main(int argc, char** argv) {
    Fenster f;
    std::string fehler;
    if (!oeffne_fenster(f, fehler)) {
        std::fprintf(stderr, "Error: %s\n", fehler.c_str());
        return 1;
    }
    // Needs the open window, since fonts and theme go into the GUI context and the fonts are baked
    // for f.skala.
    std::unique_ptr<App> app = App::neu(std::vector<std::string>(argv, argv + argc), ImGui::GetCurrentContext(), f.skala);
    ImGuiIO& io = ImGui::GetIO();
    Rahmen rahmen;
    // The toolkit settles hover and release states over the frames after an input, so a few frames
    // are drawn after each one; otherwise the loop sleeps until input or the update's deadline.
    int nachlauf = 2;
    while (!glfwWindowShouldClose(f.glfw)) {
        if (nachlauf > 0)
            glfwPollEvents();
        else if (rahmen.neu_zeichnen)
            glfwWaitEventsTimeout(0.15);
        else if (io.WantTextInput)
            glfwWaitEventsTimeout(0.5);  // the text cursor blinks
        else
            glfwWaitEvents();
        // exchange reads and clears in one step, so no input between the two is lost. One input
        // gives four frames: the one drawn at 3, then those at 2, 1 and 0, after which the loop
        // sleeps again. A wake-up by timeout leaves the count at 0 and draws a single frame.
        if (EINGABE.exchange(false))
            nachlauf = 3;
        else if (nachlauf > 0)
            --nachlauf;
        zeichne_rahmen(f, *app, rahmen);
    }
    // Must come before the reset, as it writes pending settings from the App.
    app->beim_schliessen();
    app.reset();
    schliesse_fenster(f);
    // _Exit does not flush the standard streams, so a message from beim_schliessen could otherwise
    // be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    // Detached jobs may still be running; the static destructors must not run under their feet.
    if (job::laufende_faeden() > 0) std::_Exit(0);
    return 0;
}

}  // namespace main
