#pragma once
// One HTTPS exchange with the Claude API on libcurl: a fresh handle per call, certificate checks on,
// no redirects, proxies from the environment, time limits per phase and a cancel flag that stops an
// exchange only while its request has not gone out.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gemein/resultat.h"

namespace claude {

inline constexpr std::size_t MAX_ANTWORTGROESSE = 64u * 1024u * 1024u;

// Connecting, sending the request body and receiving the response body each have their own limit;
// waiting for the response head has none.
struct Zeitgrenzen {
    std::chrono::milliseconds verbinden{20'000};
    std::chrono::milliseconds senden{300'000};
    std::chrono::milliseconds empfangen{900'000};
};

struct HttpAnfrage {
    std::string methode = "GET";           // "GET" or "POST"
    std::string url;
    std::vector<std::string> kopfzeilen;   // "name: value", sent in this order
    const std::string* body = nullptr;     // POST body, sent with its length; not copied
    Zeitgrenzen grenzen;
};

struct HttpAntwort {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> kopfzeilen;  // names in lower case, values trimmed
    std::string body;
    bool body_gelesen = false;  // false: cut off, too long, not UTF-8 or too slow; body is then empty

    // Value of the first header of that (lower-case) name; empty when there is none.
    std::string kopf(std::string_view name) const;
};

struct HttpErgebnis {
    enum class Art { Antwort, KeineVerbindung, Abgebrochen };
    Art art = Art::KeineVerbindung;
    std::string fehler;  // the transport failure's description for KeineVerbindung
    HttpAntwort antwort;
};

HttpErgebnis sende_http(const HttpAnfrage& anfrage, const std::atomic<bool>* abbruch = nullptr);

// The full address of a path on the Claude API: ANTHROPIC_BASE_URL (default https://api.anthropic.com)
// followed by the path. Plain http is accepted only for a loopback host.
gemein::Resultat<std::string> api_adresse(std::string_view pfad);

// A key that would break the header (line breaks, other control characters) is refused.
gemein::Erfolg pruefe_api_schluessel(std::string_view schluessel);

// The host a redirect's Location points to, resolved against the address the request went to;
// empty when there is none or it cannot be read. Only the host: path and query may hold anything.
std::string umleitungsziel(const std::string& adresse, std::string_view location);

// "Abgebrochen" / "Cancelled".
std::string abbruchtext();

}  // namespace claude
