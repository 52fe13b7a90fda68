// The real window under the virtual display: it opens with its title, size, limits and icon,
// takes a drop, shows the drag overlay, and closes cleanly, also while a request still hangs.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "hilfe_gui/fenstersuche.h"
#include "main/fenster.h"
#include "plattform/ablage.h"
#include "plattform/zwischenablage.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

extern char** environ;

namespace {

bool hat_anzeige() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

fs::path bauordner() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The program, started with an environment of our choosing; stderr goes to a file.
struct Programm {
    pid_t pid = -1;
    fs::path fehlerausgabe;

    Programm(const std::vector<std::string>& argumente, const std::vector<std::string>& umgebung, const fs::path& stderr_datei)
        : fehlerausgabe(stderr_datei) {
        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_addopen(&aktionen, 2, stderr_datei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = argumente;
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = umgebung;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &aktionen, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&aktionen);
    }

    // The exit code, or -1 when it has not ended within the time (it is then killed).
    int warte(std::chrono::milliseconds zeit) {
        const auto ende = std::chrono::steady_clock::now() + zeit;
        while (std::chrono::steady_clock::now() < ende) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return -1;
    }

    ~Programm() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The environment of this process, without the named variables, plus extra entries.
std::vector<std::string> umgebung_ohne(std::initializer_list<std::string> weg, std::vector<std::string> dazu = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string eintrag = *e;
        const std::string name = eintrag.substr(0, eintrag.find('='));
        bool behalten = true;
        for (const auto& w : weg)
            if (name == w) behalten = false;
        for (const auto& d : dazu)
            if (d.substr(0, d.find('=')) == name) behalten = false;
        if (behalten) env.push_back(eintrag);
    }
    env.insert(env.end(), dazu.begin(), dazu.end());
    return env;
}

void sende_nachricht(Display* d, Window ziel, const char* art, long daten0 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = ziel;
    e.xclient.message_type = XInternAtom(d, art, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = daten0;
    e.xclient.data.l[1] = 5L << 24;  // drag protocol version 5
    XSendEvent(d, ziel, False, NoEventMask, &e);
    XFlush(d);
}

void schliesse_wie_der_fenstermanager(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

// A server that accepts connections and never answers: a request to it hangs.
struct StummerServer {
    int fd = -1;
    int port = 0;
    StummerServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 8);
        socklen_t l = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        port = ntohs(a.sin_port);
    }
    ~StummerServer() { close(fd); }
};

}  // namespace

TEST(Programm, OhneAnzeigeEndetMitFehlercode1) {
    testhilfe::TempOrdner t;
    Programm p({(bauordner() / "aktenlotse").string()}, umgebung_ohne({"DISPLAY", "WAYLAND_DISPLAY"}), t / "stderr.txt");
    ASSERT_GT(p.pid, 0);
    EXPECT_EQ(p.warte(20s), 1);
    const std::string fehler = testhilfe::lies_datei(t / "stderr.txt");
    EXPECT_EQ(fehler.rfind("Error: ", 0), 0u) << fehler;
    EXPECT_EQ(fehler.back(), '\n');
}

TEST(Programm, OeffnetSichUndSchliesstSauberAuchWennEineAnfrageHaengt) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    testhilfe::TempOrdner t;
    StummerServer server;
    fs::create_directories(t / "daten");
    // A key in the file: the rename screen opens and the model list is requested from the silent server.
    testhilfe::schreibe_datei(t / "daten" / "einstellungen.json", "{\"api_key\": \"sk-test\", \"scanner_ordner\": \"/tmp\"}");
    Programm p({(bauordner() / "aktenlotse").string(), "--lang", "de"},
               umgebung_ohne({}, {"AKTENLOTSE_DATENORDNER=" + (t / "daten").string(),
                                  "ANTHROPIC_BASE_URL=http://127.0.0.1:" + std::to_string(server.port)}),
               t / "stderr.txt");
    ASSERT_GT(p.pid, 0);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = guitest::finde_x11_fenster(d, "Aktenlotse", 20s, p.pid);
    ASSERT_NE(w, 0u) << testhilfe::lies_datei(t / "stderr.txt");
    std::this_thread::sleep_for(500ms);  // let it draw its first frames

    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    EXPECT_EQ(a.width, 1180);
    EXPECT_EQ(a.height, 800);

    const fs::path bild = bauordner() / "aktenlotse-fenster.png";
    const std::string befehl = "import -window " + std::to_string(w) + " '" + bild.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(befehl.c_str()), 0);
    EXPECT_TRUE(fs::exists(bild));

    schliesse_wie_der_fenstermanager(d, w);
    XCloseDisplay(d);
    EXPECT_EQ(p.warte(10s), 0) << testhilfe::lies_datei(t / "stderr.txt");
}

namespace {

struct Fenster : testing::Test {
    main::Fenster f;
    std::unique_ptr<main::App> app;
    main::Rahmen rahmen;
    void SetUp() override {
        if (!hat_anzeige()) GTEST_SKIP() << "no display";
        std::string fehler;
        ASSERT_TRUE(main::oeffne_fenster(f, fehler)) << fehler;
        app = main::App::neu({"aktenlotse", "--lang", "de"}, ImGui::GetCurrentContext(), f.skala);
        rahmen_zeichnen(2);
    }
    void TearDown() override {
        app.reset();
        main::schliesse_fenster(f);
    }
    void rahmen_zeichnen(int n) {
        for (int i = 0; i < n; ++i) {
            glfwPollEvents();
            main::zeichne_rahmen(f, *app, rahmen);
        }
    }
};

}  // namespace

TEST_F(Fenster, GroesseGrenzenTitelUndSymbol) {
    Display* d = glfwGetX11Display();
    const Window w = glfwGetX11Window(f.glfw);
    int b = 0, h = 0;
    glfwGetWindowSize(f.glfw, &b, &h);
    EXPECT_EQ(b, static_cast<int>(1180 * f.skala + 0.5f));
    EXPECT_EQ(h, static_cast<int>(800 * f.skala + 0.5f));

    XSizeHints hinweise{};
    long geliefert = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, w, &hinweise, &geliefert));
    ASSERT_TRUE(hinweise.flags & PMinSize);
    EXPECT_EQ(hinweise.min_width, static_cast<int>(900 * f.skala + 0.5f));
    EXPECT_EQ(hinweise.min_height, static_cast<int>(600 * f.skala + 0.5f));

    char* name = nullptr;
    ASSERT_TRUE(XFetchName(d, w, &name));
    EXPECT_STREQ(name, "Aktenlotse");
    XFree(name);

    // _NET_WM_ICON holds width, height and pixels of each size; several sizes are offered.
    Atom typ;
    int format;
    unsigned long anzahl = 0, rest = 0;
    unsigned char* daten = nullptr;
    XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 24, False, XA_CARDINAL, &typ, &format,
                       &anzahl, &rest, &daten);
    ASSERT_NE(daten, nullptr);
    const auto* werte = reinterpret_cast<const unsigned long*>(daten);
    int groessen = 0;
    for (unsigned long i = 0; i + 1 < anzahl; ++groessen) i += 2 + werte[i] * werte[i + 1];
    XFree(daten);
    EXPECT_GE(groessen, 3);
}

TEST_F(Fenster, AbgelegterOrdnerKommtAn) {
    testhilfe::TempOrdner t;
    fs::create_directories(t / "Scans");
    app->seite = main::Seite::Umbenennen;
    // The drop arrives as GLFW delivers it: through the window's drop callback.
    GLFWdropfun rueckruf = glfwSetDropCallback(f.glfw, nullptr);
    glfwSetDropCallback(f.glfw, rueckruf);
    ASSERT_NE(rueckruf, nullptr);
    const std::string pfad = (t / "Scans").string();
    const char* pfade[] = {pfad.c_str()};
    rueckruf(f.glfw, 1, pfade);
    rahmen_zeichnen(1);
    EXPECT_NE(std::find(app->umbenennen.ordner.begin(), app->umbenennen.ordner.end(), t / "Scans"),
              app->umbenennen.ordner.end());
    EXPECT_EQ(app->status, "1 Ordner und 0 Dateien hinzugefügt");
}

TEST_F(Fenster, ZiehenUeberDemFensterZeigtDieAblageflaeche) {
    Display* fremd = XOpenDisplay(nullptr);  // another client, as a file manager would be
    ASSERT_NE(fremd, nullptr);
    const Window w = glfwGetX11Window(f.glfw);
    auto warte_bis = [&](bool soll) {
        for (int i = 0; i < 200 && plattform::zieht_ueber_fenster() != soll; ++i) {
            glfwWaitEventsTimeout(0.01);
        }
        return plattform::zieht_ueber_fenster() == soll;
    };
    EXPECT_FALSE(plattform::zieht_ueber_fenster());
    sende_nachricht(fremd, w, "XdndEnter", static_cast<long>(DefaultRootWindow(fremd)));
    EXPECT_TRUE(warte_bis(true));
    main::zeichne_rahmen(f, *app, rahmen);
    const fs::path bild = bauordner() / "aktenlotse-ablage.png";
    std::system(("import -window " + std::to_string(w) + " '" + bild.string() + "' 2>/dev/null").c_str());
    sende_nachricht(fremd, w, "XdndLeave", static_cast<long>(DefaultRootWindow(fremd)));
    EXPECT_TRUE(warte_bis(false));
    XCloseDisplay(fremd);
}

TEST_F(Fenster, ZwischenablageHinUndZurueck) {
    plattform::setze_zwischenablage("sk-ant-äöü");
    EXPECT_EQ(plattform::lies_zwischenablage(), "sk-ant-äöü");
}

// On a display of twice the density the window keeps its size in points: twice the pixels, the
// layout still 1180 × 800 points, the limits 900 × 600 points.
TEST(FensterHoheDichte, GroessenBleibenInPunkten) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Atom rm = XInternAtom(d, "RESOURCE_MANAGER", False);
    // The window system reads the density from the root's resources when it connects.
    Atom typ;
    int format;
    unsigned long n = 0, rest = 0;
    unsigned char* alt = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), rm, 0, 1 << 20, False, XA_STRING, &typ, &format, &n, &rest, &alt);
    const std::string vorher = alt != nullptr ? std::string(reinterpret_cast<char*>(alt), n) : std::string();
    if (alt) XFree(alt);
    const std::string neu = vorher + "Xft.dpi:\t192\n";
    XChangeProperty(d, DefaultRootWindow(d), rm, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(neu.data()), static_cast<int>(neu.size()));
    XSync(d, False);

    main::Fenster f;
    std::string fehler;
    const bool offen = main::oeffne_fenster(f, fehler);
    if (vorher.empty())
        XDeleteProperty(d, DefaultRootWindow(d), rm);
    else
        XChangeProperty(d, DefaultRootWindow(d), rm, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(vorher.data()), static_cast<int>(vorher.size()));
    XSync(d, False);
    XCloseDisplay(d);
    ASSERT_TRUE(offen) << fehler;

    EXPECT_FLOAT_EQ(f.skala, 2.0f);
    int b = 0, h = 0;
    glfwGetWindowSize(f.glfw, &b, &h);
    EXPECT_EQ(b, 2360);
    EXPECT_EQ(h, 1600);
    XSizeHints hinweise{};
    long geliefert = 0;
    XGetWMNormalHints(glfwGetX11Display(), glfwGetX11Window(f.glfw), &hinweise, &geliefert);
    EXPECT_EQ(hinweise.min_width, 1800);
    EXPECT_EQ(hinweise.min_height, 1200);

    auto app = main::App::neu({"aktenlotse", "--lang", "de"}, ImGui::GetCurrentContext(), f.skala);
    main::Rahmen rahmen;
    glfwPollEvents();
    main::zeichne_rahmen(f, *app, rahmen);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DisplaySize.x, 1180.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DisplaySize.y, 800.0f);
    EXPECT_FLOAT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 2.0f);
    const fs::path bild = bauordner() / "aktenlotse-hohe-dichte.png";
    std::system(("import -window " + std::to_string(glfwGetX11Window(f.glfw)) + " '" + bild.string() + "' 2>/dev/null").c_str());
    app.reset();
    main::schliesse_fenster(f);
}
