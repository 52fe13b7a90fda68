#pragma once
// A real browser for page tests: Debian's chromium, headless, driven over the DevTools protocol on
// a pipe (--remote-debugging-pipe), so no driver package and no network port is needed.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "hilfe/temp.h"

namespace testhilfe {

class Browser {
public:
    // Starts the chromium found on PATH with an empty profile; none when there is none or it does
    // not answer. fehler then says why.
    static std::unique_ptr<Browser> starte(std::string& fehler);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Opens the page in a new tab and waits until it has loaded.
    bool oeffne(const std::filesystem::path& datei);

    // The value of a JavaScript expression evaluated in the page (returned by value).
    nlohmann::json werte_aus(const std::string& ausdruck);

    // Typing as the keyboard does: text into the focused element, or one named key (e.g. "Backspace").
    void tippe(const std::string& text);
    void taste(const std::string& name, int code);

    // A protocol command; the "result" object, or an object with "error". With a page open, page
    // commands go to its session.
    nlohmann::json befehl(const std::string& methode, const nlohmann::json& parameter = nlohmann::json::object(),
                          bool an_seite = true);

private:
    Browser() = default;
    std::optional<nlohmann::json> lies_nachricht(int warte_ms);

    pid_t pid_ = -1;
    int an_ = -1;   // the browser reads commands here
    int von_ = -1;  // and writes answers and events here
    std::string gelesen_;
    int naechste_id_ = 1;
    std::string sitzung_;
    TempOrdner profil_;
};

}  // namespace testhilfe
