#include "einstellungen/schluessel.h"

#include <libsecret/secret.h>

#include "einstellungen/sprache.h"

namespace einstellungen {

namespace {

// Items are found by their attributes alone, so the entry is the same whichever program wrote it.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "Aktenlotse",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

gemein::Fehler aus_gerror(GError* fehler) {
    std::string text = fehler && fehler->message ? fehler->message : tr("Schlüsselbund-Fehler", "credential store error");
    if (fehler) g_error_free(fehler);
    return gemein::fehler(std::move(text));
}

}  // namespace

gemein::Resultat<Schluesseleintrag> schluesseleintrag() {
    GError* fehler = nullptr;
    SecretService* dienst = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &fehler);
    if (dienst == nullptr) return aus_gerror(fehler);
    g_object_unref(dienst);
    return Schluesseleintrag{"Aktenlotse", "api_key"};
}

gemein::Resultat<std::string> lies_geheimnis(const Schluesseleintrag& e) {
    GError* fehler = nullptr;
    SecretValue* wert = secret_password_lookup_binary_sync(schema(), nullptr, &fehler, "service", e.dienst.c_str(),
                                                           "user", e.benutzer.c_str(), nullptr);
    if (fehler) {
        if (wert) secret_value_unref(wert);
        return aus_gerror(fehler);
    }
    if (wert == nullptr)
        return gemein::fehler(tr("Kein passender Eintrag im Schlüsselbund", "No matching entry found in secure storage"));
    gsize laenge = 0;
    const gchar* bytes = secret_value_get(wert, &laenge);
    std::string geheimnis(bytes ? bytes : "", bytes ? laenge : 0);
    secret_value_unref(wert);
    return geheimnis;
}

gemein::Erfolg speichere_geheimnis(const Schluesseleintrag& e, std::string_view geheimnis) {
    GError* fehler = nullptr;
    SecretValue* wert = secret_value_new(geheimnis.data(), static_cast<gssize>(geheimnis.size()), "text/plain");
    const std::string bezeichnung = e.dienst + " " + e.benutzer;
    const gboolean ok =
        secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, bezeichnung.c_str(), wert, nullptr,
                                          &fehler, "service", e.dienst.c_str(), "user", e.benutzer.c_str(), nullptr);
    secret_value_unref(wert);
    if (!ok) return aus_gerror(fehler);
    return {};
}

gemein::Erfolg loesche_geheimnis(const Schluesseleintrag& e) {
    GError* fehler = nullptr;
    const gboolean geloescht = secret_password_clear_sync(schema(), nullptr, &fehler, "service", e.dienst.c_str(),
                                                          "user", e.benutzer.c_str(), nullptr);
    if (fehler) return aus_gerror(fehler);
    if (!geloescht)
        return gemein::fehler(tr("Kein passender Eintrag im Schlüsselbund", "No matching entry found in secure storage"));
    return {};
}

}  // namespace einstellungen
