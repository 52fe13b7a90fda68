/*
 * Turns the status of a checked pair into the short text shown to the user, in German or English.
 */
#include "uebertragen/records.h"

#include "einstellungen/sprache.h"

namespace uebertragen {

std::string status_text(PaarStatus status) {
    using einstellungen::tr;
    // Without a default label the compiler can warn when a new status has no text here; the empty
    // string after the switch is reached only by a value outside the enum.
    switch (status) {
        case PaarStatus::WirdUmbenannt: return tr("wird umbenannt", "will be renamed");
        case PaarStatus::MitSchlagwoertern:
            return tr("wird umbenannt, Schlagw\u00f6rter dazu", "will be renamed, keywords added");
        case PaarStatus::SchonErledigt: return tr("schon erledigt", "already done");
        case PaarStatus::InhaltWeichtAb:
            return tr("Inhalt weicht ab \u2013 bleibt unver\u00e4ndert", "content differs \u2013 left unchanged");
        case PaarStatus::OriginalNichtGefunden: return tr("Original nicht gefunden", "original not found");
        case PaarStatus::KopieFehlt: return tr("Kopie fehlt im neuen Archiv", "copy missing in the new archive");
    }
    return "";
}

}  // namespace uebertragen
