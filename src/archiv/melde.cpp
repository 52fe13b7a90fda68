/*
 * Sends lines to a job's panel: information with a given title and detail, and one warning per
 * file with an invalid name.
 */
#include "archiv/melde.h"

#include <utility>

#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"

namespace archiv {

void melde(const job::Absender& an, std::string titel, std::string detail) {
    job::sende_zeile(an, std::move(titel), std::move(detail), job::ProtokollArt::Info);
}

void melde_ungueltige_namen(const job::Absender& an, const Bestand& bestand) {
    // The path serves as the title, so the user can tell which file was left out; an empty list
    // sends nothing.
    for (const auto& pfad : bestand.ungueltige_namen)
        job::sende_zeile(an, dateien::pfadtext(pfad),
                         einstellungen::tr("Name ist kein gültiges UTF-8 – ausgelassen",
                                           "Name is not valid UTF-8 – left out"),
                         job::ProtokollArt::Warnung);
}

}  // namespace archiv
