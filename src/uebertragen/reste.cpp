/*
 * Clears what an interrupted append or cut-back left beside a PDF, judging each side file by the
 * PDF's present bytes.
 */
#include "uebertragen/reste.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "dateien/dateiname.h"
#include "tags/nebendatei.h"
#include "uebertragen/datei.h"

namespace uebertragen {

void entferne_reste(const std::filesystem::path& name, const std::filesystem::path& jetzt) {
    if (dateien::endung(name) != "pdf") return;
    std::optional<std::string> bytes;  // read only when a side file is there
    for (const std::string_view endung : {UEBERTRAG_ENDUNG, ZURUECK_ENDUNG}) {
        const std::filesystem::path neben = tags::nebendatei_pfad(name, endung);
        struct stat st {};
        if (::lstat(neben.c_str(), &st) != 0) continue;
        if (!bytes) {
            auto gelesen = lies_datei(jetzt);
            // Without these bytes nothing shows whose the side file is, so it stays; once read,
            // they serve the second suffix too.
            if (!gelesen) return;
            bytes = std::move(*gelesen);
        }
        tags::entferne_eigenen_rest(neben, *bytes);
    }
}

}  // namespace uebertragen
