/*
 * Carries out a single HTTP request with libcurl and holds the checks that address and key should
 * pass before it. sende_http blocks while curl calls back into the functions above it; they share
 * one Uebertragung, in which they note when the request started, when the response head was
 * complete and why a transfer was stopped. After the transfer these notes, rather than curl's code
 * alone, decide whether the result is a cancel, an answer or a failed connection. Callers run
 * api_adresse and pruefe_api_schluessel themselves, as sende_http does not repeat them.
 */
#include "claude/http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace claude {

namespace {

using Uhr = std::chrono::steady_clock;

// Several threads may send their first request at the same time; call_once lets one of them
// initialise curl while the others wait for it.
void curl_einmal_starten() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trimme_http(std::string_view s) {
    const auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && leer(s.front())) s.remove_prefix(1);
    while (!s.empty() && leer(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Lower case first, as curl itself reads them; curl skips an upper-case HTTP_PROXY on purpose,
// so every proxy variable is read here and handed over explicitly.
std::string umgebung(const char* klein, const char* gross) {
    // A variable that is set but empty counts as not set, so the search goes on to the upper-case
    // name.
    for (const char* name : {klein, gross}) {
        const char* wert = std::getenv(name);
        if (wert != nullptr && *wert != '\0') return wert;
    }
    return {};
}

// State of one transfer. It lives on the stack of sende_http, and curl runs the callbacks on that
// same thread inside curl_easy_perform, so it needs no lock; only the cancel flag is shared with
// other threads.
struct Uebertragung {
    const HttpAnfrage* anfrage = nullptr;
    const std::atomic<bool>* abbruch = nullptr;
    CURL* handle = nullptr;

    // Empty while the connection is still being set up, which is the phase in which a cancel takes
    // effect.
    std::optional<Uhr::time_point> senden_ab;   // connection stands, request goes out
    bool gesendet = false;
    // Once set, sende_http reports an answer even if the body fails afterwards. It also starts the
    // clock for the receive limit.
    std::optional<Uhr::time_point> kopf_fertig; // final response head complete
    long status = 0;
    std::vector<std::pair<std::string, std::string>> kopfzeilen;
    std::string body;

    bool abgebrochen = false;
    bool zu_gross = false;  // too long, or no memory for it
    const char* zeitlimit = nullptr;  // which of our own limits ended the transfer
};

// curl calls this when the connection is established and before the request is sent. Time spent on
// connecting therefore does not count towards the send limit.
int vor_anfrage(void* zeiger, char*, char*, int, int) {
    static_cast<Uebertragung*>(zeiger)->senden_ab = Uhr::now();
    return CURL_PREREQFUNC_OK;
}

// curl calls this regularly during the transfer, also when no data flows, so the cancel and the
// time limits are enforced here. A return value other than 0 makes curl end the transfer; the
// reason is noted in u first.
int fortschritt(void* zeiger, curl_off_t, curl_off_t, curl_off_t ul_gesamt, curl_off_t ul_jetzt) {
    auto& u = *static_cast<Uebertragung*>(zeiger);
    // A cancel stops only what has not gone out yet: once the request is on its way its answer is
    // paid for, so it is awaited and used.
    if (!u.senden_ab && u.abbruch != nullptr && u.abbruch->load()) {
        u.abgebrochen = true;
        return 1;
    }
    const auto jetzt = Uhr::now();
    if (u.senden_ab && !u.gesendet) {
        // A request without a body has 0 of 0 bytes to send and counts as sent right away. A
        // server may also answer before it has taken the whole body; then the send limit no longer
        // applies.
        if (ul_jetzt >= ul_gesamt || u.kopf_fertig) {
            u.gesendet = true;
        } else if (jetzt - *u.senden_ab > u.anfrage->grenzen.senden) {
            u.zeitlimit = "senden";
            return 1;
        }
    }
    // Measures from the end of the head, so the time Claude needs before answering falls under
    // neither this limit nor the one for sending.
    if (u.kopf_fertig && jetzt - *u.kopf_fertig > u.anfrage->grenzen.empfangen) {
        u.zeitlimit = "empfangen";
        return 1;
    }
    return 0;
}

// curl hands over one header line per call, without a closing NUL, hence the view with an explicit
// length. Each path returns n, because any other number would make curl abort the transfer.
std::size_t kopfzeile(char* daten, std::size_t, std::size_t n, void* zeiger) {
    auto& u = *static_cast<Uebertragung*>(zeiger);
    const std::string_view zeile(daten, n);
    if (zeile.starts_with("HTTP/")) {
        // A new head (after an informational one): forget the earlier lines.
        u.kopfzeilen.clear();
        u.kopf_fertig.reset();
        return n;
    }
    // The blank line closes a head. An informational one such as 100 is below 200 and leaves
    // kopf_fertig empty, so the head that follows it is the one that counts.
    if (trimme_http(zeile).empty()) {
        long code = 0;
        curl_easy_getinfo(u.handle, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 200) {
            u.status = code;
            u.kopf_fertig = Uhr::now();
        }
        return n;
    }
    const auto doppelpunkt = zeile.find(':');
    if (doppelpunkt != std::string_view::npos)
        u.kopfzeilen.emplace_back(gemein::ascii_klein(trimme_http(zeile.substr(0, doppelpunkt))),
                                  trimme_http(zeile.substr(doppelpunkt + 1)));
    return n;
}

// No exception may cross curl's C frames: without memory a header line is dropped.
std::size_t kopfzeile_sicher(char* daten, std::size_t groesse, std::size_t n, void* zeiger) {
    try {
        return kopfzeile(daten, groesse, n, zeiger);
    } catch (const std::bad_alloc&) {
        return n;
    }
}

std::size_t schreibe(char* daten, std::size_t, std::size_t n, void* zeiger) {
    auto& u = *static_cast<Uebertragung*>(zeiger);
    // Tested before appending, so the body never grows past the limit. Returning 0 for a non-empty
    // piece makes curl stop with a write error.
    if (u.body.size() + n > MAX_ANTWORTGROESSE) {
        u.zu_gross = true;
        return 0;
    }
    // On the first piece the announced length is used to reserve the memory in one go. It is -1 if
    // the server names none; the check above works on the bytes received, whatever was announced.
    if (u.body.empty()) {
        curl_off_t laenge = -1;
        curl_easy_getinfo(u.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &laenge);
        if (laenge > 0 && static_cast<std::size_t>(laenge) <= MAX_ANTWORTGROESSE)
            u.body.reserve(static_cast<std::size_t>(laenge));
    }
    u.body.append(daten, n);
    return n;
}

// Without memory for the body it is a failed read, like one that is too long.
std::size_t schreibe_sicher(char* daten, std::size_t groesse, std::size_t n, void* zeiger) {
    try {
        return schreibe(daten, groesse, n, zeiger);
    } catch (const std::bad_alloc&) {
        static_cast<Uebertragung*>(zeiger)->zu_gross = true;
        return 0;
    }
}

bool ist_loopback(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    int punkte = 0;
    for (char c : host) {
        if (c == '.') ++punkte;
        else if (c < '0' || c > '9') return false;
    }
    return punkte == 3;
}

struct UrlTeile {
    std::string schema, host;
    bool hat_zusatz = false;  // query or fragment
};

// Returns nothing if curl cannot parse the address. With flags of 0 curl does not guess a missing
// scheme, so "localhost:8080/x" is not silently completed to an http address.
std::optional<UrlTeile> zerlege(const std::string& url) {
    CURLU* u = curl_url();
    if (u == nullptr) return std::nullopt;
    std::optional<UrlTeile> teile;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // All four start as null because curl_free accepts null; they can then be released
        // together, however far the queries below got.
        char* schema = nullptr;
        char* host = nullptr;
        char* query = nullptr;
        char* fragment = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &schema, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            teile = UrlTeile{gemein::ascii_klein(schema), gemein::ascii_klein(host), false};
            // curl reports a missing query or fragment as an error code, so OK from either call
            // means that the part is present.
            teile->hat_zusatz = curl_url_get(u, CURLUPART_QUERY, &query, 0) == CURLUE_OK ||
                                curl_url_get(u, CURLUPART_FRAGMENT, &fragment, 0) == CURLUE_OK;
        }
        curl_free(schema);
        curl_free(host);
        curl_free(query);
        curl_free(fragment);
    }
    curl_url_cleanup(u);
    return teile;
}

// Adds the detail from curl's error buffer in brackets, unless it is empty or just repeats the
// general text.
std::string beschreibung(CURLcode code, const char* puffer) {
    std::string text = curl_easy_strerror(code);
    if (puffer != nullptr && *puffer != '\0') {
        std::string detail = trimme_http(puffer);
        if (!detail.empty() && detail != text) text += " (" + detail + ")";
    }
    return text;
}

}  // namespace

// Takes the name in lower case. If a header occurs more than once the first one wins; a missing
// header and an empty one both give an empty text.
std::string HttpAntwort::kopf(std::string_view name) const {
    for (const auto& [n, w] : kopfzeilen)
        if (n == name) return w;
    return {};
}

std::string umleitungsziel(const std::string& adresse, std::string_view location) {
    const std::string ziel = trimme_http(location);
    if (ziel.empty()) return {};
    CURLU* u = curl_url();
    if (u == nullptr) return {};
    std::string host;
    // A relative target is resolved against the address the request went to.
    if (curl_url_set(u, CURLUPART_URL, adresse.c_str(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, ziel.c_str(), 0) == CURLUE_OK) {
        char* h = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h != nullptr) host = h;
        curl_free(h);
    }
    curl_url_cleanup(u);
    return host;
}

std::string abbruchtext() { return einstellungen::tr("Abgebrochen", "Cancelled"); }

gemein::Resultat<std::string> api_adresse(std::string_view pfad) {
    const char* umg = std::getenv("ANTHROPIC_BASE_URL");
    std::string basis = (umg != nullptr && *umg != '\0') ? trimme_http(umg) : "https://api.anthropic.com";
    const auto teile = zerlege(basis);
    // A query or fragment is refused because the path is appended to the end of the address and
    // would land inside it. A variable of nothing but blanks is trimmed to an empty text and is
    // refused here too.
    if (!teile || teile->hat_zusatz || teile->host.empty())
        return gemein::fehler(einstellungen::tr("ANTHROPIC_BASE_URL ist keine gültige Adresse.",
                                                "ANTHROPIC_BASE_URL is not a valid address."));
    // Plain http would send the key unencrypted over the network, so it is limited to hosts on
    // this machine.
    const bool erlaubt = teile->schema == "https" || (teile->schema == "http" && ist_loopback(teile->host));
    if (!erlaubt)
        return gemein::fehler(einstellungen::tr(
            "ANTHROPIC_BASE_URL abgelehnt: nur https ist erlaubt (http nur für 127.0.0.1 und localhost).",
            "ANTHROPIC_BASE_URL refused: only https is allowed (http only for 127.0.0.1 and localhost)."));
    while (!basis.empty() && basis.back() == '/') basis.pop_back();
    return basis + std::string(pfad);
}

// The key becomes part of a header line, where a line break would begin another header. Refused
// are the characters below 0x20 and those from 0x7F to 0x9F. An empty key passes; sende rules it
// out beforehand.
gemein::Erfolg pruefe_api_schluessel(std::string_view schluessel) {
    std::size_t i = 0;
    while (i < schluessel.size()) {
        const char32_t c = gemein::naechstes_zeichen(schluessel, i);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return gemein::fehler(einstellungen::tr(
                "Der API-Schlüssel enthält einen Zeilenumbruch oder ein Steuerzeichen und wird nicht gesendet. "
                "Bitte in den Einstellungen neu eingeben.",
                "The API key contains a line break or a control character and is not sent. "
                "Please enter it again in the settings."));
    }
    return {};
}

HttpErgebnis sende_http(const HttpAnfrage& anfrage, const std::atomic<bool>* abbruch) {
    HttpErgebnis ergebnis;
    // With the cancel already set, no connection is opened at all.
    if (abbruch != nullptr && abbruch->load()) {
        ergebnis.art = HttpErgebnis::Art::Abgebrochen;
        return ergebnis;
    }
    // Everything that allocates comes before the handle, which nothing but cleanup may leave.
    const bool https = gemein::ascii_klein(anfrage.url.substr(0, 6)) == "https:";
    // The proxy depends on the scheme of the address; all_proxy is the fallback for both schemes.
    std::string proxy = https ? umgebung("https_proxy", "HTTPS_PROXY") : umgebung("http_proxy", "HTTP_PROXY");
    if (proxy.empty()) proxy = umgebung("all_proxy", "ALL_PROXY");
    const std::string ohne_proxy = umgebung("no_proxy", "NO_PROXY");

    curl_einmal_starten();
    CURL* h = curl_easy_init();
    if (h == nullptr) {
        // art keeps its default here, as it does for the other failures without a response head.
        ergebnis.fehler = "curl_easy_init";
        return ergebnis;
    }

    Uebertragung u;
    u.anfrage = &anfrage;
    u.abbruch = abbruch;
    u.handle = h;
    // Has to stay in place for the whole transfer, since curl writes into it. It starts out empty,
    // which beschreibung takes as no detail.
    char puffer[CURL_ERROR_SIZE] = {};

    // curl keeps only the pointer to this list, so it is freed after the transfer and the cleanup
    // of the handle.
    curl_slist* kopf = nullptr;
    for (const auto& zeile : anfrage.kopfzeilen) kopf = curl_slist_append(kopf, zeile.c_str());
    // A body goes out at once; "Expect: 100-continue" would only add a round trip.
    kopf = curl_slist_append(kopf, "Expect:");

    curl_easy_setopt(h, CURLOPT_URL, anfrage.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect must never carry the key elsewhere
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would not work with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(anfrage.grenzen.verbinden.count()));
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());  // "" turns off curl's own reading of the variables
    if (!ohne_proxy.empty()) curl_easy_setopt(h, CURLOPT_NOPROXY, ohne_proxy.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Aktenlotse/" AKTENLOTSE_VERSION);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, kopf);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, puffer);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, vor_anfrage);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &u);
    // Without this curl would never call fortschritt, and neither the cancel nor the two time
    // limits would work.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, fortschritt);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &u);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, kopfzeile_sicher);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &u);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, schreibe_sicher);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &u);
    if (anfrage.methode == "POST") {
        static const std::string leer;
        const std::string& body = anfrage.body != nullptr ? *anfrage.body : leer;
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // curl does not copy these bytes; the caller's body must stay unchanged until
        // curl_easy_perform returns. The size is passed separately, so curl does not look for a
        // closing NUL.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    // Blocks until the transfer is over; the callbacks above run during this call and fill u.
    const CURLcode code = curl_easy_perform(h);
    curl_easy_cleanup(h);
    curl_slist_free_all(kopf);

    // The order matters: a stop by our own callback also makes curl return an error code, so the
    // notes in u are asked first and curl's own text comes last.
    if (u.abgebrochen) {
        ergebnis.art = HttpErgebnis::Art::Abgebrochen;
    } else if (u.kopf_fertig) {
        // The head arrived: whatever fails later is a failed read of the body, not a lost connection.
        ergebnis.art = HttpErgebnis::Art::Antwort;
        ergebnis.antwort.status = u.status;
        ergebnis.antwort.kopfzeilen = std::move(u.kopfzeilen);
        // The body counts as read only if the transfer ended without error, stayed within the
        // limit and is valid UTF-8. Otherwise it is left out, while status and headers remain
        // usable, so a 429 with a broken body still delivers its Retry-After.
        ergebnis.antwort.body_gelesen = code == CURLE_OK && !u.zu_gross && gemein::ist_utf8(u.body);
        if (ergebnis.antwort.body_gelesen) ergebnis.antwort.body = std::move(u.body);
    } else if (u.zeitlimit != nullptr) {
        ergebnis.fehler = einstellungen::tr("Zeitlimit beim Senden der Anfrage überschritten",
                                            "Time limit for sending the request exceeded");
    } else {
        ergebnis.fehler = beschreibung(code, puffer);
    }
    return ergebnis;
}

}  // namespace claude
