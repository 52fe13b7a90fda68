#include "ui/archiv/plan_speichern.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "archiv/plan.h"
#include "archiv/plan_csv.h"
#include "dateien/fehler.h"
#include "einstellungen/ablage.h"
#include "einstellungen/sprache.h"
#include "gemein/resultat.h"

namespace ui::archiv {

namespace fs = std::filesystem;
using einstellungen::tr;

Speicherdialog SPEICHERDIALOG = [](const plattform::Dateifilter& filter, const std::string& vorschlag,
                                   const std::optional<fs::path>& ordner) {
    return plattform::waehle_speicherziel(filter, vorschlag, ordner);
};

namespace {

// Writes the text through a side file of a name of its own, made next to the target, so that no
// file of the user is ever taken for it.
gemein::Erfolg schreibe(const fs::path& ziel, const std::string& text) {
    const fs::path ordner = ziel.has_parent_path() ? ziel.parent_path() : fs::path(".");
    std::string vorlage = (ordner / ("." + ziel.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(vorlage.data());
    if (fd < 0) return gemein::fehler(dateien::os_fehlertext(errno));
    ::close(fd);
    gemein::Erfolg ok = einstellungen::ersetze_datei(ziel, vorlage, text);
    if (!ok) {
        std::error_code egal;
        fs::remove(vorlage, egal);  // left behind when the rename failed
    }
    return ok;
}

}  // namespace

void speichere_plan_csv(const GeteilterPlatz<std::shared_ptr<::archiv::Plan>>& platz, std::string& status,
                        bool& status_fehler) {
    std::shared_ptr<::archiv::Plan> plan;  // a plan is never changed once made: holding it is a copy
    {
        std::lock_guard<std::mutex> g(platz->sperre);
        plan = platz->wert;
    }
    if (!plan || !SPEICHERDIALOG) return;

    const std::optional<fs::path> ziel =
        SPEICHERDIALOG({"CSV", {"csv"}}, ::archiv::PLAN_CSV_NAME, plan->quelle.parent_path());
    if (!ziel) return;

    gemein::Erfolg ergebnis;
    if (auto sperre = ::archiv::sicherheitssperre(*ziel, plan->quelle)) ergebnis = gemein::fehler(std::move(*sperre));
    else ergebnis = schreibe(*ziel, ::archiv::plan_csv(plan->eintraege));

    if (ergebnis) {
        status = fmt::format(fmt::runtime(tr("Plan gespeichert: {}", "Plan saved: {}")), ziel->string());
        status_fehler = false;
    } else {
        status = fmt::format(fmt::runtime(tr("CSV nicht gespeichert: {}", "CSV not saved: {}")), ergebnis.fehler());
        status_fehler = true;
    }
}

}  // namespace ui::archiv
