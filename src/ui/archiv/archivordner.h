#pragma once
// Section 1 of the archive screen: the archive folder, its scan, and the subfolders left out.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archiv/bestand.h"
#include "main/app.h"

namespace ui::archiv {

// "1023 B", "1.0 KB", "1024.0 KB" (for 1,048,575 bytes), "1.0 MB" … never beyond "GB".
std::string groessentext(std::uint64_t bytes);

// "{} Dateien · {} · davon {} schon analysiert", with " · {} ausgeschlossen" when files were.
std::string bestandszeile(const ::archiv::Bestand& bestand);

// Makes the folder the archive folder and starts its scan: the inventory, plan and creation
// result of the folder before are gone at once, and so are its exclusions when it is another
// folder. Refused, with the reason in the status line, while a job of the screen runs (it works on
// the folder shown), for a link to a folder and for anything that is no folder. The folder is
// kept in canonical form. True when it was taken.
bool setze_archivordner(main::App& app, const std::filesystem::path& ordner);

// The exclusion entry for a folder chosen in the dialog: its path below the archive folder, "/"
// between the names; none when it is not a subfolder of it (outside it, or the folder itself). A
// link in the archive that leads out of it is named by its own place.
std::optional<std::string> ausschluss_fuer(const std::filesystem::path& archivordner,
                                           const std::filesystem::path& gewaehlt);

// The section; writes "erfassen" into the action when the scan is to be taken again.
void abschnitt_archivordner(main::App& app, bool beschaeftigt, std::string& aktion);

void ordnerzeile(const std::optional<std::filesystem::path>& ordner);
// "Ordner wählen" and, with a folder, "Bestand erfassen"; the row is disabled while busy.
void zeile_ordner(main::App& app, bool beschaeftigt, std::string& aktion);
void knoepfe_ordner(main::App& app, std::string& aktion);
// The excluded subfolders with their "Nicht mehr ausschließen"; true when one was removed.
bool ausgeschlossene_liste(std::vector<std::string>& ausgeschlossen, bool beschaeftigt);
// "Ordner ausschließen" with its checkbox; true when an entry was added.
bool zeile_ausschliessen(main::App& app, bool beschaeftigt);
bool knopf_ausschliessen(main::App& app);

}  // namespace ui::archiv
