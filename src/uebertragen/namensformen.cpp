#include "uebertragen/namensformen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dateien/deskriptor.h"
#include "dateien/md5.h"
#include "gemein/haltepunkt.h"
#include "uebertragen/pfade.h"
#include "uebertragen/pruefsumme.h"

namespace uebertragen {

namespace {

// The forms of the size by their MD5s. Every worker that needs them hashes the next form nobody
// hashes yet, so that they share the reading; the one that hashes the last files them all and
// wakes the others. After a cancel the forms left are passed over unread (the check's result is
// dropped then), so that no worker waits for them.
const std::multimap<std::string, const Namensform*>& nach_md5(Groessenfach& fach, const std::atomic<bool>& abbrechen) {
    for (std::size_t i; (i = fach.naechste.fetch_add(1)) < fach.formen.size();) {
        Namensform& form = *fach.formen[i];
        try {
            if (abbrechen.load()) form.md5.clear();
            else if (auto summe = lies_pruefsumme(form.pfad)) form.md5 = std::move(summe->md5);
        } catch (...) {
            form.md5.clear();  // compared with nothing; the others must not wait for it
        }
        std::lock_guard<std::mutex> g(fach.sperre);
        if (++fach.gehasht < fach.formen.size()) continue;
        for (const Namensform* f : fach.formen)
            if (!f->md5.empty()) fach.nach_md5.emplace(f->md5, f);
        fach.alle_gehasht.notify_all();
    }
    std::unique_lock<std::mutex> g(fach.sperre);
    fach.alle_gehasht.wait(g, [&] { return fach.gehasht == fach.formen.size(); });
    return fach.nach_md5;
}

}  // namespace

bool liste_formen(Namensgruppe& gruppe, const std::filesystem::path& ordner, const std::string& stamm,
                  const std::string& endung) {
    std::call_once(gruppe.gelistet, [&] {
        const std::size_t luecken = std::max<std::size_t>(gruppe.paare, 1);
        std::size_t frei_gesehen = 0;
        for (int nummer = 1; nummer <= 9999 && frei_gesehen < luecken; ++nummer) {
            auto form = std::make_unique<Namensform>();
            form->pfad = ordner / nummerierter_name(stamm, endung, nummer);
            form->nummer = nummer;
            struct stat st {};
            if (::lstat(form->pfad.c_str(), &st) != 0) {
                ++frei_gesehen;
                continue;
            }
            if (!S_ISREG(st.st_mode)) continue;
            form->groesse = static_cast<std::uint64_t>(st.st_size);
            gruppe.nach_groesse[form->groesse].formen.push_back(form.get());
            gruppe.formen.push_back(std::move(form));
        }
    });
    return !gruppe.formen.empty();
}

std::vector<const Namensform*> moegliche_originale(Namensgruppe& gruppe, const std::filesystem::path& kopie,
                                                   bool mit_anhang, const std::atomic<bool>& abbrechen) {
    if (gruppe.formen.empty()) return {};
    dateien::Deskriptor datei(::open(kopie.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (datei.fd < 0 || ::fstat(datei.fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const auto groesse = static_cast<std::uint64_t>(st.st_size);

    // The sizes an original of the copy can have: its own, and with the tail missing any smaller one.
    std::vector<Groessenfach*> faecher;  // by their sizes
    if (mit_anhang) {
        for (auto it = gruppe.nach_groesse.begin(); it != gruppe.nach_groesse.upper_bound(groesse); ++it)
            faecher.push_back(&it->second);
    } else if (auto it = gruppe.nach_groesse.find(groesse); it != gruppe.nach_groesse.end()) {
        faecher.push_back(&it->second);
    }
    std::size_t anzahl = 0;
    for (const Groessenfach* fach : faecher) anzahl += fach->formen.size();
    if (anzahl == 0) return {};
    if (anzahl == 1) return {faecher.front()->formen.front()};

    std::vector<std::uint64_t> laengen;
    for (const Groessenfach* fach : faecher) laengen.push_back(fach->formen.front()->groesse);
    gemein::haltepunkt("liest");
    auto anfaenge = dateien::md5_der_anfaenge(datei.fd, laengen);
    if (!anfaenge) return {};  // the comparison could not read it either
    std::vector<const Namensform*> gleich;
    for (std::size_t i = 0; i < faecher.size(); ++i) {
        const auto [von, bis_md5] = nach_md5(*faecher[i], abbrechen).equal_range((*anfaenge)[i]);
        for (auto it = von; it != bis_md5; ++it) gleich.push_back(it->second);
    }
    std::sort(gleich.begin(), gleich.end(), [](const Namensform* a, const Namensform* b) { return a->nummer < b->nummer; });
    return gleich;
}

}  // namespace uebertragen
