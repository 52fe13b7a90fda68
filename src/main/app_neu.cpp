#include <fmt/core.h>

#include "einstellungen/datenordner.h"
#include "einstellungen/einstellungen.h"
#include "einstellungen/schluessel.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "main/app.h"
#include "main/befehlszeile.h"
#include "main/klartextschluessel.h"
#include "plattform/sprache.h"
#include "stil/schriften.h"
#include "stil/thema.h"

namespace main {

std::unique_ptr<App> erzeuge_app(const std::vector<std::string>& argumente, ImGuiContext* ui, float skala) {
    auto app = std::make_unique<App>();
    app->speichere = [](const Settings& s) { return einstellungen::speichere_einstellungen(s); };

    app->einstellungen = einstellungen::lade_einstellungen();

    // Written once, before any thread of ours starts; read everywhere without a lock from then on.
    einstellungen::ENGLISCH.store(englisch(argumente, plattform::oberflaeche_deutsch()));
    stil::DUNKEL = dunkel_laut_argumenten(argumente).value_or(app->einstellungen.dunkel) ? 1 : 0;

    if (ui != nullptr) {
        ImGuiContext* vorher = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui);
        stil::installiere_schriften(ImGui::GetIO(), skala);
        stil::setze_thema(ui);
        ImGui::SetCurrentContext(vorher);
    }

    app->status = fmt::format(fmt::runtime(einstellungen::tr("Aktenlotse {} · Daten: {}", "Aktenlotse {} · Data: {}")),
                              AKTENLOTSE_VERSION, einstellungen::datenordner().string());
    app->status_fehler = false;

    const std::string scanner = gemein::trimme(app->einstellungen.scanner_ordner);
    if (!scanner.empty()) app->umbenennen.ordner.emplace_back(scanner);

    // A key taken from the credential store is no change.
    app->gespeichert = app->einstellungen;
    app->geaendert_seit.reset();

    const bool schluessel_da = !gemein::trimme(app->einstellungen.api_key).empty();
    app->seite = schluessel_da ? Seite::Umbenennen : Seite::Einstellungen;

    // The save moves the key to the credential store and writes the file without it. Without a
    // reachable store it would only drop the key from the file, so then the file is left alone.
    if (schluessel_im_klartext(einstellungen::datenordner() / "einstellungen.json") &&
        einstellungen::schluesseleintrag().ok())
        (void)app->speichere(app->einstellungen);

    if (schluessel_da) app->lade_modelle();
    return app;
}

std::unique_ptr<App> App::neu(const std::vector<std::string>& argumente, ImGuiContext* ui, float skala) {
    return erzeuge_app(argumente, ui, skala);
}

}  // namespace main
