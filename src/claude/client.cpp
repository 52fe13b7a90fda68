/*
 * Sends one request to the Messages API and returns the JSON value Claude wrote in its answer.
 * sende_anfrage wraps sende, which checks key and address, builds the message text once and then
 * runs a bounded loop: a round hands a 2xx answer to lies_antwort, drops an option the server
 * refused, waits for another try, or gives up. Errors come back as a Resultat with a German or
 * English text; a plain fehler is used where the request's content or Claude's reply to it is the
 * problem, a voruebergehender_fehler for the rest. The waiting function is shared by all threads
 * behind a mutex.
 */
#include "claude/client.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "claude/anfragetext.h"
#include "claude/http.h"
#include "claude/verbrauch.h"
#include "einstellungen/aufwand.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"

namespace claude {

namespace {

// Rounds of the loop in sende, the first try included. A round that only drops a refused option
// counts too, so if both options are refused four rounds are left.
constexpr int MAX_VERSUCHE = 6;

// Guards schlaf_funktion, which setze_schlaf may replace while other threads are about to wait.
std::mutex schlaf_sperre;
Schlaf schlaf_funktion;

// The function is copied under the lock and called after its release; otherwise one thread's
// back-off would hold up every other thread that wants to wait. With no function set,
// schlafe_wirklich does the waiting. A result of false means cancelled.
bool warte(std::chrono::milliseconds dauer, const std::atomic<bool>* abbruch) {
    Schlaf schlaf;
    {
        std::lock_guard<std::mutex> halt(schlaf_sperre);
        schlaf = schlaf_funktion;
    }
    return schlaf ? schlaf(dauer, abbruch) : schlafe_wirklich(dauer, abbruch);
}

// Compares exactly, so the caller passes the model name already trimmed.
bool ist_fallback_modell(const std::string& modell) {
    return std::find(std::begin(FALLBACK_MODELLE), std::end(FALLBACK_MODELLE), modell) != std::end(FALLBACK_MODELLE);
}

std::chrono::milliseconds sekunden(std::int64_t s) { return std::chrono::milliseconds(s * 1000); }

std::string text(const char* deutsch, const char* englisch) { return einstellungen::tr(deutsch, englisch); }

// The value Claude wrote, from a successful answer; the usage is booked first, whatever follows.
gemein::Resultat<nlohmann::json> lies_antwort(const std::string& body, const std::string& modell) {
    nlohmann::json antwort;
    // A body that sende_http could not read in full arrives empty and fails here, since an empty
    // text is not JSON.
    try {
        antwort = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& e) {
        return gemein::voruebergehender_fehler(
            fmt::format(fmt::runtime(text("Antwort unlesbar: {}", "Response unreadable: {}")), e.what()));
    }
    if (!antwort.is_object()) return gemein::voruebergehender_fehler(text("Antwort ohne Text", "Response without text"));

    if (const auto usage = antwort.find("usage"); usage != antwort.end()) {
        const auto m = antwort.find("model");
        // The model named in the answer takes precedence over the requested one, because with
        // fallbacks the two can differ.
        buche_verbrauch(*usage, m != antwort.end() && m->is_string() ? m->get<std::string>() : modell);
    }
    // Checked before the content: a cut-off answer can still carry text, which would otherwise be
    // reported as invalid JSON.
    if (const auto stop = antwort.find("stop_reason"); stop != antwort.end() && stop->is_string()) {
        if (*stop == "refusal")
            return gemein::fehler(text("Claude hat die Bearbeitung abgelehnt.", "Claude declined to process this."));
        if (*stop == "max_tokens")
            return gemein::fehler(
                text("Antwort wurde abgeschnitten (zu lang).", "Response was cut off (too long)."));
    }
    // The first text block decides; elements of other types before it are skipped. If its text is
    // not a string, the search ends and the answer counts as one without text.
    if (const auto inhalt = antwort.find("content"); inhalt != antwort.end() && inhalt->is_array()) {
        for (const auto& element : *inhalt) {
            if (!element.is_object()) continue;
            const auto typ = element.find("type");
            if (typ == element.end() || *typ != "text") continue;
            const auto t = element.find("text");
            if (t == element.end() || !t->is_string()) break;
            // The text is itself a JSON document, hence a second parse. A failure here is a plain
            // fehler, unlike an unreadable body above.
            try {
                return nlohmann::json::parse(t->get_ref<const std::string&>());
            } catch (const nlohmann::json::exception& e) {
                return gemein::fehler(json_fehlertext(e));
            }
        }
    }
    return gemein::voruebergehender_fehler(text("Antwort ohne Text", "Response without text"));
}

// Key and address are checked before the blocks are encoded, so a wrong setting costs no Base64
// work. letzter_fehler keeps the text of the latest failed round for the case that the rounds run
// out.
gemein::Resultat<nlohmann::json> sende(const Settings& settings, const std::string& system,
                                       const std::vector<Inhaltsblock>& bloecke, const nlohmann::json& schema,
                                       const std::atomic<bool>* abbruch) {
    const std::string schluessel = gemein::trimme(settings.api_key);
    if (schluessel.empty())
        return gemein::voruebergehender_fehler(
            text("Kein API-Schlüssel hinterlegt (Einstellungen).", "No API key set (Settings)."));
    if (auto geprueft = pruefe_api_schluessel(schluessel); !geprueft)
        return gemein::voruebergehender_fehler(geprueft.fehler());
    auto url = api_adresse("/v1/messages");
    if (!url) return gemein::voruebergehender_fehler(url.fehler());

    // Outside the loop because it holds the Base64 data; the frame around it is what changes
    // between rounds.
    const std::string nachrichten = nachrichten_text(bloecke);
    Anfrageoptionen optionen;
    optionen.modell = gemein::trimme(settings.modell);
    optionen.aufwand = einstellungen::aufwand_name(settings.aufwand);
    optionen.mit_fallbacks = ist_fallback_modell(optionen.modell);
    std::string letzter_fehler;

    for (int versuch = 1; versuch <= MAX_VERSUCHE; ++versuch) {
        // Built anew in each round, as the options may have changed. anfrage.body only points to
        // it, so it has to outlive the call of sende_http.
        const std::string body = anfragetext(optionen, system, schema, nachrichten);
        HttpAnfrage anfrage;
        anfrage.methode = "POST";
        anfrage.url = *url;
        anfrage.body = &body;
        anfrage.kopfzeilen = {"x-api-key: " + schluessel, "anthropic-version: 2023-06-01",
                              "content-type: application/json"};
        // This header and the body's "fallbacks" member hang on the same flag, so they are sent or
        // dropped together.
        if (optionen.mit_fallbacks) anfrage.kopfzeilen.push_back("anthropic-beta: server-side-fallback-2026-07-01");

        HttpErgebnis ergebnis = sende_http(anfrage, abbruch);
        if (ergebnis.art == HttpErgebnis::Art::Abgebrochen) return gemein::voruebergehender_fehler(abbruchtext());
        if (ergebnis.art == HttpErgebnis::Art::KeineVerbindung) {
            letzter_fehler = fmt::format(
                fmt::runtime(text("Keine Verbindung zur API: {}", "No connection to the API: {}")), ergebnis.fehler);
            // The pause doubles with each round up to 30 seconds: 2, 4, 8, 16, then 30.
            if (!warte(sekunden(std::min<std::int64_t>(std::int64_t{1} << versuch, 30)), abbruch))
                return gemein::voruebergehender_fehler(abbruchtext());
            continue;
        }
        const HttpAntwort& antwort = ergebnis.antwort;
        // A 2xx status ends the loop even if lies_antwort finds the answer unusable; the request
        // is not repeated for that.
        if (antwort.status >= 200 && antwort.status <= 299) return lies_antwort(antwort.body, optionen.modell);

        const std::string klein = gemein::klein(antwort.body);
        // If a 400 mentions the effort setting, the request goes out again at once without it.
        // Clearing the flag means a second 400 with the same word moves on to the checks below.
        if (antwort.status == 400 && optionen.mit_aufwand && klein.find("effort") != std::string::npos) {
            optionen.mit_aufwand = false;
            continue;
        }
        // The same for fallbacks. If one message names both options, effort is dropped first and
        // this one in the next round, should it still be refused.
        if (antwort.status == 400 && optionen.mit_fallbacks &&
            (klein.find("fallback") != std::string::npos || klein.find("beta") != std::string::npos)) {
            optionen.mit_fallbacks = false;
            continue;
        }
        letzter_fehler = antwort_fehlertext(antwort, *url);
        // Only 429 and statuses from 500 up are repeated. A redirect ends here as well, since
        // sende_http does not follow it.
        if (antwort.status != 429 && antwort.status < 500) {
            // 400 and 413 are about this request's content; the others about key, access, model or address.
            if (antwort.status == 400 || antwort.status == 413) return gemein::fehler(letzter_fehler);
            return gemein::voruebergehender_fehler(letzter_fehler);
        }
        // Without a usable header the result is -1 and the pause is 2, 4, 8 seconds and so on, cut
        // to 60 below. A header value of 0 is taken literally and repeats without a pause.
        const std::int64_t retry = retry_after_sekunden(antwort.kopf("retry-after"));
        const std::int64_t s = retry >= 0 ? retry : (std::int64_t{1} << versuch);
        if (!warte(sekunden(std::min<std::int64_t>(s, 60)), abbruch)) return gemein::voruebergehender_fehler(abbruchtext());
    }
    // Out of attempts: no connection, a rate limit or an overloaded service.
    return gemein::voruebergehender_fehler(letzter_fehler);
}

}  // namespace

// Returns true once the time is up and false on a cancel. The flag is looked at before the clock,
// so a cancel already set wins even for a wait of zero. A wait of 120 ms is split into about 50,
// 50 and 20.
bool schlafe_wirklich(std::chrono::milliseconds dauer, const std::atomic<bool>* abbruch) {
    // Short slices, so a cancelled job ends without waiting out a back-off of up to a minute.
    const auto ende = std::chrono::steady_clock::now() + dauer;
    for (;;) {
        if (abbruch != nullptr && abbruch->load()) return false;
        const auto jetzt = std::chrono::steady_clock::now();
        if (jetzt >= ende) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(ende - jetzt,
                                                                                  std::chrono::milliseconds(50)));
    }
}

// An empty function brings back the real sleep. A wait already running works on its own copy and
// is not affected.
void setze_schlaf(Schlaf schlaf) {
    std::lock_guard<std::mutex> halt(schlaf_sperre);
    schlaf_funktion = std::move(schlaf);
}

// Reads the form of Retry-After that gives seconds: digits with an optional plus sign. "7" gives 7
// and "+120" gives 60; an empty value, a date or "1.5" gives -1, which sends the caller to its own
// back-off. Blanks are not skipped here.
std::int64_t retry_after_sekunden(std::string_view wert) {
    if (wert.starts_with('+')) wert.remove_prefix(1);
    if (wert.empty()) return -1;
    std::uint64_t zahl = 0;
    for (char c : wert) {
        if (c < '0' || c > '9') return -1;
        const auto ziffer = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With zahl at 1844674407370955161 a further 5 just
        // reaches the largest 64-bit value and passes, a 6 would exceed it and gives -1.
        if (zahl > (std::numeric_limits<std::uint64_t>::max() - ziffer) / 10) return -1;
        zahl = zahl * 10 + ziffer;
    }
    // Anything above a minute waits a minute; the cap keeps the value in range.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(zahl, 60));
}

std::string json_fehlertext(const std::string& parser_meldung) {
    return fmt::format(fmt::runtime(text("Antwort war kein gültiges JSON: {}", "Response was not valid JSON: {}")),
                       parser_meldung);
}

std::string json_fehlertext(const nlohmann::json::exception& fehler) { return json_fehlertext(fehler.what()); }

// Prefers the API's own message at /error/message. A body that is not JSON or lacks that text is
// quoted with its first 200 characters instead, so meldung holds a value in every case of the
// switch.
std::string fehlertext(std::uint16_t status, const std::string& body) {
    std::optional<std::string> meldung;
    try {
        const auto wert = nlohmann::json::parse(body);
        const auto zeiger = nlohmann::json::json_pointer("/error/message");
        if (wert.contains(zeiger) && wert.at(zeiger).is_string()) meldung = wert.at(zeiger).get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
    if (!meldung) {
        const std::string gueltig = gemein::ist_utf8(body) ? body : gemein::utf8_verlustbehaftet(body);
        meldung = gemein::erste_zeichen(gueltig, 200);
    }
    switch (status) {
        case 401: return text("API-Schlüssel ungültig.", "Invalid API key.");
        case 403: return fmt::format(fmt::runtime(text("Kein Zugriff: {}", "No access: {}")), *meldung);
        case 404: return fmt::format(fmt::runtime(text("Modell nicht gefunden: {}", "Model not found: {}")), *meldung);
        case 413: return text("Dokument zu groß für eine Anfrage.", "Document too large for one request.");
        case 429: return text("Zu viele Anfragen – Ratenbegrenzung.", "Too many requests – rate limit.");
        case 529: return text("Claude ist überlastet.", "Claude is overloaded.");
        default:
            return fmt::format(fmt::runtime(text("API-Fehler {}: {}", "API error {}: {}")), status, *meldung);
    }
}

std::string antwort_fehlertext(const HttpAntwort& antwort, const std::string& adresse) {
    // Clamped before narrowing, because a plain cast would wrap: 65937 would turn into 401 and be
    // reported as an invalid key.
    const auto status = static_cast<std::uint16_t>(std::clamp<long>(antwort.status, 0, 65535));
    if (status < 300 || status > 399) return fehlertext(status, antwort.body);
    // Only the host of the target goes into the message, not its path or query.
    const std::string host = umleitungsziel(adresse, antwort.kopf("location"));
    const std::string ziel = host.empty() ? text("Umleitung ohne Ziel", "redirect without a target")
                                          : fmt::format(fmt::runtime(text("Umleitung nach {}", "redirect to {}")), host);
    return fmt::format(fmt::runtime(text("API-Fehler {}: {} \u2013 wird nicht gefolgt, damit der API-Schlüssel nur an "
                                         "die eingestellte Adresse geht.",
                                         "API error {}: {} \u2013 not followed, so the API key goes only to the "
                                         "configured address.")),
                       status, ziel);
}

// Turns a lack of memory, for example while the Base64 text of large documents is built, into an
// ordinary error. Other exceptions pass through to the caller.
gemein::Resultat<nlohmann::json> sende_anfrage(const Settings& settings, const std::string& system,
                                               const std::vector<Inhaltsblock>& bloecke,
                                               const nlohmann::json& schema, const std::atomic<bool>* abbruch) {
    try {
        return sende(settings, system, bloecke, schema, abbruch);
    } catch (const std::bad_alloc&) {
        return gemein::voruebergehender_fehler(
            text("Nicht genug Arbeitsspeicher für die Anfrage.", "Not enough memory for the request."));
    }
}

}  // namespace claude
