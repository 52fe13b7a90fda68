#pragma once
// One row of the rename screen's suggestion list and its outcome.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analyse/records.h"
#include "ui/geteilt.h"

namespace ui::umbenennen {

struct Offen {};
struct Bereit {};
struct NichtErkennbar {
    std::string grund;
};
struct Analysefehler {
    std::string text;
};
struct Umbenannt {
    std::filesystem::path neuer_pfad;
    std::string hinweis;
};
struct NichtUmbenannt {
    std::string grund;
};
// The analysis was cancelled before the document was done: "nicht analysiert – {}".
struct NichtAnalysiert {
    std::string grund;
};

using Vorschlagsstand =
    std::variant<Offen, Bereit, NichtErkennbar, Analysefehler, Umbenannt, NichtUmbenannt, NichtAnalysiert>;

struct Vorschlag {
    std::optional<analyse::Ergebnis> ergebnis;  // only on rows that got a suggestion
    std::filesystem::path pfad;                 // the document; never changes
    std::string name;                           // suggested name without extension
    std::string schlagwoerter;                  // joined by "; "
    std::string zusammenfassung;
    std::string weg;  // how the content was read (German label)
    Vorschlagsstand stand = Offen{};
    bool uebernehmen = true;
};

// A new row for a document, as the dispatcher makes it before the analysis starts.
inline Vorschlag neuer_vorschlag(std::filesystem::path pfad) {
    Vorschlag v;
    v.pfad = std::move(pfad);
    return v;
}

using Vorschlagsliste = GeteilterPlatz<std::vector<Vorschlag>>;

}  // namespace ui::umbenennen
