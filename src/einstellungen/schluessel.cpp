/*
 * Runs libsecret's asynchronous calls as blocking ones with a time limit. Each operation hands
 * fuehre_aus a lambda that starts the call, then passes the result to the matching finish function
 * and releases it. Library errors go through aus_gerror, which turns them into the user's text.
 */
#include "einstellungen/schluessel.h"

#include <libsecret/secret.h>

#include <atomic>

#include "einstellungen/sprache.h"

namespace einstellungen {

namespace {

std::atomic<std::int64_t> ZEITLIMIT_MS{SCHLUESSEL_ZEITLIMIT.count()};

// Items are found by their attributes alone, so the entry is the same whichever program wrote it.
const SecretSchema* schema() {
    // Static, so the pointer stays valid for as long as a call uses it.
    static const SecretSchema s = {
        "Aktenlotse",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Takes ownership of the error and frees it; null gives the general text.
gemein::Fehler aus_gerror(GError* fehler) {
    std::string text;
    if (fehler && g_error_matches(fehler, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        text = tr("Der Schlüsselbund hat nicht rechtzeitig geantwortet", "The credential store did not answer in time");
    else
        text = fehler && fehler->message ? fehler->message : tr("Schlüsselbund-Fehler", "credential store error");
    if (fehler) g_error_free(fehler);
    return gemein::fehler(std::move(text));
}

// One asynchronous call of the store, run to its end on a private main context (as the library's
// own blocking calls do), but cancelled once the time limit has passed: a locked keyring whose
// unlock prompt nobody answers must not hold the window's thread for ever. The cancel dismisses
// the prompt, and the call then ends with a cancelled error. The caller owns the result.
template <class Start>
GAsyncResult* fuehre_aus(Start starte) {
    GMainContext* kontext = g_main_context_new();
    // The call's completion is delivered to the context that is the thread's default when it
    // starts, so the push must come before starte. Iterating this context leaves the window's own
    // events alone.
    g_main_context_push_thread_default(kontext);
    GCancellable* abbruch = g_cancellable_new();
    GAsyncResult* ergebnis = nullptr;
    starte(
        abbruch,
        [](GObject*, GAsyncResult* r, gpointer ziel) {
            *static_cast<GAsyncResult**>(ziel) = G_ASYNC_RESULT(g_object_ref(r));
        },
        &ergebnis);
    GSource* uhr = g_timeout_source_new(static_cast<guint>(ZEITLIMIT_MS.load()));
    g_source_set_callback(
        uhr,
        [](gpointer c) -> gboolean {
            g_cancellable_cancel(G_CANCELLABLE(c));
            return G_SOURCE_REMOVE;
        },
        abbruch, nullptr);
    g_source_attach(uhr, kontext);
    while (ergebnis == nullptr) g_main_context_iteration(kontext, TRUE);
    // The clock holds a bare pointer to abbruch, so it must be gone before that is released.
    g_source_destroy(uhr);
    g_source_unref(uhr);
    // Runs what is still pending on the private context before it is given up.
    while (g_main_context_iteration(kontext, FALSE)) {
    }
    g_object_unref(abbruch);
    g_main_context_pop_thread_default(kontext);
    g_main_context_unref(kontext);
    return ergebnis;
}

}  // namespace

void setze_schluessel_zeitlimit(std::chrono::milliseconds grenze) {
    // Zero and negative limits become 1 ms, as a negative one would turn into a huge unsigned
    // interval.
    ZEITLIMIT_MS.store(grenze.count() > 0 ? grenze.count() : 1);
}

// Only tests that the service can be reached; the names returned are fixed, and whether a secret
// is stored under them shows in lies_geheimnis.
gemein::Resultat<Schluesseleintrag> schluesseleintrag() {
    GAsyncResult* r = fuehre_aus([](GCancellable* c, GAsyncReadyCallback fertig, gpointer d) {
        secret_service_get(SECRET_SERVICE_NONE, c, fertig, d);
    });
    GError* fehler = nullptr;
    SecretService* dienst = secret_service_get_finish(r, &fehler);
    g_object_unref(r);
    if (dienst == nullptr) return aus_gerror(fehler);
    g_object_unref(dienst);
    return Schluesseleintrag{"Aktenlotse", "api_key"};
}

gemein::Resultat<std::string> lies_geheimnis(const Schluesseleintrag& e) {
    GAsyncResult* r = fuehre_aus([&](GCancellable* c, GAsyncReadyCallback fertig, gpointer d) {
        secret_password_lookup(schema(), c, fertig, d, "service", e.dienst.c_str(), "user", e.benutzer.c_str(), nullptr);
    });
    GError* fehler = nullptr;
    SecretValue* wert = secret_password_lookup_binary_finish(r, &fehler);
    g_object_unref(r);
    if (fehler) {
        if (wert) secret_value_unref(wert);
        return aus_gerror(fehler);
    }
    // Null without an error means that no item matched.
    if (wert == nullptr)
        return gemein::fehler(tr("Kein passender Eintrag im Schlüsselbund", "No matching entry found in secure storage"));
    gsize laenge = 0;
    const gchar* bytes = secret_value_get(wert, &laenge);
    // Copied by length, before the value that owns the bytes is released.
    std::string geheimnis(bytes ? bytes : "", bytes ? laenge : 0);
    secret_value_unref(wert);
    return geheimnis;
}

gemein::Erfolg speichere_geheimnis(const Schluesseleintrag& e, std::string_view geheimnis) {
    // The length is passed along because a string_view need not end in a zero byte.
    SecretValue* wert = secret_value_new(geheimnis.data(), static_cast<gssize>(geheimnis.size()), "text/plain");
    // The label of the item, here "Aktenlotse api_key"; lookups go by the attributes instead.
    const std::string bezeichnung = e.dienst + " " + e.benutzer;
    GAsyncResult* r = fuehre_aus([&](GCancellable* c, GAsyncReadyCallback fertig, gpointer d) {
        secret_password_store_binary(schema(), SECRET_COLLECTION_DEFAULT, bezeichnung.c_str(), wert, c, fertig, d,
                                     "service", e.dienst.c_str(), "user", e.benutzer.c_str(), nullptr);
    });
    // Released only now that the call has ended, since the lambda passes it to the store.
    secret_value_unref(wert);
    GError* fehler = nullptr;
    const gboolean ok = secret_password_store_finish(r, &fehler);
    g_object_unref(r);
    if (!ok) return aus_gerror(fehler);
    return {};
}

gemein::Erfolg loesche_geheimnis(const Schluesseleintrag& e) {
    GAsyncResult* r = fuehre_aus([&](GCancellable* c, GAsyncReadyCallback fertig, gpointer d) {
        secret_password_clear(schema(), c, fertig, d, "service", e.dienst.c_str(), "user", e.benutzer.c_str(), nullptr);
    });
    GError* fehler = nullptr;
    const gboolean geloescht = secret_password_clear_finish(r, &fehler);
    g_object_unref(r);
    if (fehler) return aus_gerror(fehler);
    // False without an error means there was nothing to delete.
    if (!geloescht)
        return gemein::fehler(tr("Kein passender Eintrag im Schlüsselbund", "No matching entry found in secure storage"));
    return {};
}

}  // namespace einstellungen
