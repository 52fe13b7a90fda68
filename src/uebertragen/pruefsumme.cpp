/*
 * Hashes whole files on a job's workers and keeps each MD5 with the identity the file had while it
 * was read. A later lookup by path returns the MD5 only if the caller's stat still shows that
 * identity.
 */
#include "uebertragen/pruefsumme.h"

#include <fcntl.h>
#include <unistd.h>

#include "dateien/deskriptor.h"
#include "dateien/md5.h"
#include "dateien/pfadteile.h"
#include "gemein/haltepunkt.h"
#include "job/pool.h"
#include "uebertragen/datei.h"

namespace uebertragen {

std::optional<Pruefsumme> lies_pruefsumme(const std::filesystem::path& pfad) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the fstat below then
    // rejects anything but a regular file.
    dateien::Deskriptor datei(::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat vorher {}, nachher {};
    if (datei.fd < 0 || ::fstat(datei.fd, &vorher) != 0 || !S_ISREG(vorher.st_mode)) return std::nullopt;
    gemein::haltepunkt("liest");
    auto md5 = dateien::md5_deskriptor(datei.fd);
    // Both stats use the descriptor, so they describe the file that was read even if its path is
    // replaced meanwhile.
    if (!md5 || ::fstat(datei.fd, &nachher) != 0 || kennung_von(nachher) != kennung_von(vorher)) return std::nullopt;
    return Pruefsumme{kennung_von(vorher), std::move(*md5)};
}

Pruefsummen lies_pruefsummen(const std::vector<std::filesystem::path>& dateien, const job::Absender& an,
                             const std::atomic<bool>& abbrechen) {
    job::sende_gesamt(an, dateien.size());
    auto plaetze = job::verarbeite_parallel(
        dateien.size(), job::UEBERTRAG_ARBEITER, abbrechen, an, [&](std::size_t i) { return lies_pruefsumme(dateien[i]); },
        [&](std::size_t i) { return dateien::pfadtext(dateien[i]); });
    Pruefsummen summen;
    // An empty slot or an empty result leaves no entry, so vorab_gelesen later returns none for
    // that path.
    for (std::size_t i = 0; i < dateien.size(); ++i)
        if (plaetze[i] && *plaetze[i]) summen.insert_or_assign(dateien[i], std::move(**plaetze[i]));
    return summen;
}

std::optional<std::string> vorab_gelesen(const Pruefsummen& vorab, const std::filesystem::path& pfad,
                                        const struct stat& st) {
    const auto treffer = vorab.find(pfad);
    if (treffer == vorab.end() || !S_ISREG(st.st_mode) || treffer->second.kennung != kennung_von(st)) return std::nullopt;
    return treffer->second.md5;
}

}  // namespace uebertragen
