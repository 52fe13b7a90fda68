/*
 * Writes a new file under a side name, syncs it, compares it with the bytes wanted and only then
 * renames it to its final name. Failures after the side file was created remove it again.
 */
#include "dateien/neue_datei.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/umbenennen.h"
#include "gemein/haltepunkt.h"

namespace dateien {

std::filesystem::path teil_pfad(const std::filesystem::path& pfad) {
    std::filesystem::path teil = pfad;
    // Appended to the name itself, so the side file lies in the same folder and the rename stays
    // within one file system.
    teil += ".teil";
    return teil;
}

gemein::Erfolg schreibe_neue_datei(const std::filesystem::path& pfad, std::string_view bytes) {
    const std::filesystem::path teil = teil_pfad(pfad);
    Deskriptor datei = oeffne_neu(teil, 0666);
    // A side file already there ends the call here and is left untouched.
    if (!datei.offen()) return gemein::fehler(os_fehlertext(errno));
    // Takes the error by value, because close and unlink may overwrite errno.
    const auto scheitern = [&](int fehler) {
        datei.schliesse();
        ::unlink(teil.c_str());
        return gemein::fehler(os_fehlertext(fehler));
    };

    const std::size_t haelfte = bytes.size() / 2;
    if (!schreibe_alles(datei.fd, bytes.substr(0, haelfte))) return scheitern(errno);
    gemein::haltepunkt("neue_datei_halb");
    if (!schreibe_alles(datei.fd, bytes.substr(haelfte))) return scheitern(errno);
    if (!synchronisiere(datei.fd)) return scheitern(errno);
    if (!gleicht(datei.fd, bytes)) return scheitern(EIO);
    if (datei.schliesse() != 0) return scheitern(errno);
    gemein::haltepunkt("neue_datei_geschrieben");

    std::error_code fehler;
    if (!umbenennen_ohne_ersetzen(teil, pfad, fehler)) {
        ::unlink(teil.c_str());
        return gemein::fehler(os_fehlertext(fehler));
    }
    synchronisiere_ordner(pfad.parent_path());
    return {};
}

}  // namespace dateien
