/*
 * Starts a browser as a child process and exchanges JSON messages with it over two pipes, each
 * message ended by a zero byte. starte hands out the object only after a first command has been
 * answered. From then on befehl writes one command at a time and reads until the answer with the
 * same id comes, dropping the messages in between. oeffne must succeed before the page is
 * evaluated or typed into, because it stores the session that befehl adds to page commands.
 */
#include "hilfe/browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace testhilfe {

namespace {

// The first executable match in PATH order wins. For "/a:/b" the first round tries /a and cuts
// rest to "/b"; the second finds no colon, takes all of rest and stops.
std::optional<std::filesystem::path> auf_dem_pfad(const std::string& name) {
    const char* pfad = std::getenv("PATH");
    std::string rest = pfad != nullptr ? pfad : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t trenner = rest.find(':');
        const std::filesystem::path kandidat = std::filesystem::path(rest.substr(0, trenner)) / name;
        if (::access(kandidat.c_str(), X_OK) == 0) return kandidat;
        if (trenner == std::string::npos) break;
        rest.erase(0, trenner + 1);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Browser> Browser::starte(std::string& fehler) {
    const auto chromium = auf_dem_pfad("chromium");
    if (!chromium) {
        fehler = "chromium is not on PATH (scripts/setup.sh installs it)";
        return nullptr;
    }
    std::unique_ptr<Browser> b(new Browser());
    int befehle[2], antworten[2];
    // Close-on-exec keeps these descriptors from passing through execv; of the pipes the browser
    // gets just the copies on 3 and 4, which dup2 makes without that flag.
    if (::pipe2(befehle, O_CLOEXEC) != 0 || ::pipe2(antworten, O_CLOEXEC) != 0) {
        fehler = "pipe";
        return nullptr;
    }
    std::vector<std::string> argumente = {chromium->string(),
                                          "--headless",
                                          "--disable-gpu",
                                          "--disable-quic",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--remote-debugging-pipe",
                                          "--user-data-dir=" + b->profil_.pfad.string()};
    if (::geteuid() == 0) argumente.push_back("--no-sandbox");  // root cannot use the sandbox
    argumente.push_back("about:blank");

    const pid_t kind = ::fork();
    if (kind < 0) {
        fehler = "fork";
        return nullptr;
    }
    if (kind == 0) {
        // The protocol's pipe is fd 3 (commands in) and fd 4 (answers out). Moved out of the way first:
        // the pipes may already sit on 3 or 4, and dup2 onto itself would keep close-on-exec.
        const int ein = ::fcntl(befehle[0], F_DUPFD_CLOEXEC, 10);
        const int aus = ::fcntl(antworten[1], F_DUPFD_CLOEXEC, 10);
        ::dup2(ein, 3);
        ::dup2(aus, 4);
        const int leer = ::open("/dev/null", O_RDWR);
        ::dup2(leer, 0);
        ::dup2(leer, 1);
        ::dup2(leer, 2);
        std::vector<char*> argv;
        for (auto& a : argumente) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(befehle[0]);
    ::close(antworten[1]);
    b->pid_ = kind;
    b->an_ = befehle[1];
    b->von_ = antworten[0];
    const auto version = b->befehl("Browser.getVersion", nlohmann::json::object(), false);
    if (!version.contains("product")) {
        fehler = "chromium did not answer: " + version.dump();
        return nullptr;
    }
    return b;
}

// Kills and reaps the child before the members go, so the process is gone by the time profil_,
// which holds its profile folder, is destroyed.
Browser::~Browser() {
    if (an_ >= 0) ::close(an_);
    if (von_ >= 0) ::close(von_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Takes one message from gelesen_, reading from the pipe until a zero byte is there. Bytes behind
// it stay for the next call: after a read of "A\0B\0C" messages A and B are returned without
// polling again, and C waits for its end. nullopt means that time ran out, the pipe closed or a
// call failed.
std::optional<nlohmann::json> Browser::lies_nachricht(int warte_ms) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(warte_ms);
    for (;;) {
        const std::size_t null = gelesen_.find('\0');
        if (null != std::string::npos) {
            const std::string nachricht = gelesen_.substr(0, null);
            gelesen_.erase(0, null + 1);
            return nlohmann::json::parse(nachricht, nullptr, false);
        }
        // Computed anew each round, so that a message arriving in pieces cannot stretch the wait
        // beyond ende.
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0) return std::nullopt;
        pollfd p{von_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(rest.count())) <= 0) return std::nullopt;
        char puffer[65536];
        const ssize_t n = ::read(von_, puffer, sizeof puffer);
        if (n <= 0) return std::nullopt;
        gelesen_.append(puffer, static_cast<std::size_t>(n));
    }
}

nlohmann::json Browser::befehl(const std::string& methode, const nlohmann::json& parameter, bool an_seite) {
    const int id = naechste_id_++;
    nlohmann::json nachricht = {{"id", id}, {"method", methode}, {"params", parameter}};
    if (an_seite && !sitzung_.empty()) nachricht["sessionId"] = sitzung_;
    // The zero byte needs the count form: appending the literal "\0" would add nothing, and the
    // browser would wait for the end of the message.
    const std::string text = nachricht.dump() + std::string(1, '\0');
    if (::write(an_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return {{"error", "write failed"}};
    for (;;) {
        auto antwort = lies_nachricht(30000);
        if (!antwort) return {{"error", "no answer to " + methode}};
        // Messages without an id count as 0, which matches no command since ids start at 1.
        if (antwort->value("id", 0) != id) continue;  // an event, or an answer to an earlier command
        if (antwort->contains("error")) return {{"error", (*antwort)["error"]}};
        return antwort->value("result", nlohmann::json::object());
    }
}

bool Browser::oeffne(const std::filesystem::path& datei) {
    const auto ziel = befehl("Target.createTarget", {{"url", "about:blank"}}, false);
    if (!ziel.contains("targetId")) return false;
    const auto sitzung = befehl("Target.attachToTarget", {{"targetId", ziel["targetId"]}, {"flatten", true}}, false);
    if (!sitzung.contains("sessionId")) return false;
    sitzung_ = sitzung["sessionId"].get<std::string>();
    befehl("Page.navigate", {{"url", "file://" + datei.string()}});
    for (int versuch = 0; versuch < 300; ++versuch) {
        // The new tab's about:blank can be complete too; the file: protocol shows that the
        // navigation has taken place.
        if (werte_aus("document.readyState") == "complete" && werte_aus("location.protocol") == "file:") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

nlohmann::json Browser::werte_aus(const std::string& ausdruck) {
    const auto r = befehl("Runtime.evaluate", {{"expression", ausdruck}, {"returnByValue", true}});
    // An error object from befehl is passed on; an expression without a value, such as undefined,
    // gives null.
    if (!r.contains("result")) return r;
    return r["result"].value("value", nlohmann::json());
}

void Browser::tippe(const std::string& text) { befehl("Input.insertText", {{"text", text}}); }

// name serves as both key and code, so it has to be a key for which the two are the same, such as
// Backspace (8).
void Browser::taste(const std::string& name, int code) {
    for (const char* art : {"keyDown", "keyUp"})
        befehl("Input.dispatchKeyEvent",
               {{"type", art}, {"key", name}, {"code", name}, {"windowsVirtualKeyCode", code}});
}

}  // namespace testhilfe
