#include "archiv/plan_csv.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <system_error>

#include "einstellungen/sprache.h"
#include "gemein/csv.h"
#include "uebertragen/csv.h"
#include "uebertragen/pfade.h"

namespace archiv {

namespace fs = std::filesystem;

namespace {

// A text field a spreadsheet shows as text, never runs as a formula.
std::string anzeigefeld(std::string_view text) { return uebertragen::csv_feld(gemein::ohne_formel(std::string(text))); }

// The path with every link and ".." resolved as far as it exists; the absolute, lexically
// normal path when even that fails.
fs::path aufgeloest(const fs::path& pfad) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(pfad, ec);
    if (!ec) return p;
    p = fs::absolute(pfad, ec);
    return (ec ? pfad : p).lexically_normal();
}

}  // namespace

std::string plan_csv(const std::vector<PlanEintrag>& eintraege) {
    std::string text(gemein::CSV_BOM);
    text += PLAN_CSV_KOPF;
    for (const PlanEintrag& e : eintraege) {
        text += anzeigefeld(e.neuer_ordner);
        text += ';';
        text += anzeigefeld(e.neuer_name);
        text += ';';
        text += anzeigefeld(e.alter_pfad);
        text += ';';
        text += csv_wort(e.art);
        text += ';';
        text += anzeigefeld(e.hinweis);
        text += ';';
        text += anzeigefeld(fmt::format("{}", fmt::join(e.schlagwoerter, "; ")));
        text += ';';
        text += anzeigefeld(e.zusammenfassung);
        text += '\n';
    }
    return text;
}

std::optional<std::string> sicherheitssperre(const fs::path& pfad, const fs::path& archiv) {
    if (!uebertragen::liegt_in(aufgeloest(pfad), aufgeloest(archiv))) return std::nullopt;
    return fmt::format(fmt::runtime(einstellungen::tr("Sicherheitssperre: {} liegt im Original-Archiv",
                                                      "Safety lock: {} is inside the original archive")),
                       pfad.string());
}

}  // namespace archiv
