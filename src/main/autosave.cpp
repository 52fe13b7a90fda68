#include "main/autosave.h"

#include <cstdio>

#include <fmt/core.h>

#include "einstellungen/sprache.h"

namespace main {

namespace {

bool speichere_jetzt(App& app) {
    const auto r = app.speichere ? app.speichere(app.einstellungen) : gemein::Erfolg{};
    if (r) return true;
    app.status = fmt::format(fmt::runtime(einstellungen::tr("Einstellungen nicht gespeichert: {}", "Settings not saved: {}")),
                             r.fehler());
    app.status_fehler = true;
    return false;
}

}  // namespace

bool speichere_nach_pause(App& app, Zeitpunkt jetzt) {
    if (app.einstellungen != app.gespeichert) {
        app.gespeichert = app.einstellungen;
        app.geaendert_seit = jetzt;
        return true;
    }
    if (!app.geaendert_seit) return false;
    if (jetzt - *app.geaendert_seit >= SPEICHERPAUSE) {
        app.geaendert_seit.reset();
        // The status line was drawn before this step: one more frame shows a failure at once,
        // not only at the next input.
        return !speichere_jetzt(app);
    }
    return true;
}

void App::beim_schliessen() {
    // Closing within the pause would otherwise lose the last change.
    if (einstellungen == gespeichert && !geaendert_seit) return;
    gespeichert = einstellungen;
    geaendert_seit.reset();
    if (!speichere_jetzt(*this)) std::fprintf(stderr, "%s\n", status.c_str());
}

}  // namespace main
