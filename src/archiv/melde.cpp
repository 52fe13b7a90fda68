/*
 * Turns what the inventory left out into lines for a job's panel, all of them sent through
 * job::sende_zeile. General notes go out as Info, omissions as Warnung with the path as title and
 * the reason as detail. Nothing is stored here, and the inventory is only read.
 */
#include "archiv/melde.h"

#include <utility>

#include <fmt/format.h>

#include "dateien/fehler.h"
#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"

namespace archiv {

void melde(const job::Absender& an, std::string titel, std::string detail) {
    job::sende_zeile(an, std::move(titel), std::move(detail), job::ProtokollArt::Info);
}

namespace {

using einstellungen::tr;

std::string grund_text(const dateien::Ausgelassen& a) {
    // The pattern is picked at run time by language, so fmt cannot check it while compiling: both
    // wordings need exactly one {} for the system's error text.
    const auto mit_fehler = [&](const char* deutsch, const char* englisch) {
        return fmt::format(fmt::runtime(tr(deutsch, englisch)), dateien::os_fehlertext(a.fehler));
    };
    // Only the two unreadable cases use a.fehler; the others are fully described by their kind.
    switch (a.grund) {
        case dateien::Auslassung::OrdnerNichtLesbar:
            return mit_fehler("Ordner nicht lesbar ({}) – seine Dateien fehlen im Bestand",
                              "Folder cannot be read ({}) – its files are missing from the inventory");
        case dateien::Auslassung::Ordnerverweis:
            return tr("Verweis auf einen Ordner – nicht verfolgt", "Link to a folder – not followed");
        case dateien::Auslassung::VerweisNachAussen:
            return tr("Verweis auf eine Datei außerhalb des Archivs – ausgelassen",
                      "Link to a file outside the archive – left out");
        case dateien::Auslassung::Dateiverweis:
            return tr("Verweis auf eine Datei im Archiv – ausgelassen, die Datei zählt an ihrem eigenen Ort",
                      "Link to a file inside the archive – left out, the file counts at its own place");
        case dateien::Auslassung::DateiNichtLesbar:
            return mit_fehler("Datei nicht lesbar ({}) – ausgelassen", "File cannot be read ({}) – left out");
        case dateien::Auslassung::Nebendatei:
            return tr("Hat die Form einer Nebendatei von Aktenlotse – ausgelassen",
                      "Has the form of an Aktenlotse side file – left out");
    }
    // Reached only for a value outside the cases above; the warning then still goes out, with an
    // empty detail.
    return {};
}

}  // namespace

// Invalid names come first, then the other omissions, each group in the inventory's order; two
// empty lists send nothing.
void melde_nicht_erfasste(const job::Absender& an, const Bestand& bestand) {
    for (const auto& pfad : bestand.ungueltige_namen)
        job::sende_zeile(an, dateien::pfadtext(pfad),
                         tr("Name ist kein gültiges UTF-8 – ausgelassen", "Name is not valid UTF-8 – left out"),
                         job::ProtokollArt::Warnung);
    for (const auto& a : bestand.nicht_erfasst)
        job::sende_zeile(an, dateien::pfadtext(a.pfad), grund_text(a), job::ProtokollArt::Warnung);
}

}  // namespace archiv
