/*
 * Writes the journal on a thread of its own and tells the user how the saves went. fordere_an sets
 * a flag and wakes laufe, which clears the flag and calls sichere; beende lets a pending request
 * finish and joins. The flags and the outcome are guarded by sperre_, the journal by the caller's
 * lock.
 */
#include "archiv/sicherung.h"

#include <system_error>

#include <fmt/format.h>

#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"

namespace archiv {

void berichte_sicherung(const job::Absender& an, const gemein::Resultat<Gesichert>& ergebnis, Sicherungsstand& stand) {
    using einstellungen::tr;
    if (!ergebnis) {
        // Only the first failure of a row is reported: fail, fail, success, fail sends two
        // warnings.
        if (!stand.fehler)
            job::sende_zeile(an, "Journal",
                             fmt::format(fmt::runtime(tr("Zwischenstand konnte nicht gesichert werden: {}",
                                                         "Progress could not be saved: {}")),
                                         ergebnis.fehler()),
                             job::ProtokollArt::Warnung);
        stand.fehler = ergebnis.fehler();
        return;
    }
    stand.fehler.reset();
    if (ergebnis->beiseite)
        job::sende_zeile(an, "Journal",
                         fmt::format(fmt::runtime(tr("Das Journal war unlesbar und liegt jetzt als {} beiseite; die "
                                                     "Analyse beginnt neu.",
                                                     "The journal was unreadable and has been set aside as {}; the "
                                                     "analysis starts afresh.")),
                                     dateien::pfadtext(*ergebnis->beiseite)),
                         job::ProtokollArt::Warnung);
}

Hintergrundsicherung::Hintergrundsicherung(Journal& journal, std::mutex& sperre, const job::Absender& an)
    : journal_(journal), journal_sperre_(sperre), an_(an) {
    try {
        // faden_ is the last member, so everything laufe uses is already constructed when the
        // thread starts.
        faden_ = std::thread([this] { laufe(); });
    } catch (const std::system_error&) {
        // no thread: fordere_an saves on the asking thread
    }
}

Hintergrundsicherung::~Hintergrundsicherung() { beende(); }

void Hintergrundsicherung::sichere() {
    // Runs without sperre_, so fordere_an need not wait for the write.
    const auto ergebnis = speichere_journal(journal_, &journal_sperre_);
    std::lock_guard<std::mutex> g(sperre_);
    berichte_sicherung(an_, ergebnis, stand_);
}

void Hintergrundsicherung::fordere_an() {
    if (!faden_.joinable()) {
        sichere();
        return;
    }
    {
        std::lock_guard<std::mutex> g(sperre_);
        gewuenscht_ = true;
    }
    wecker_.notify_one();
}

void Hintergrundsicherung::laufe() {
    std::unique_lock<std::mutex> g(sperre_);
    for (;;) {
        wecker_.wait(g, [this] { return gewuenscht_ || ende_; });
        // The request is checked before the end, so a save asked for before beende still happens.
        if (!gewuenscht_) return;
        // Cleared before the save: a request arriving during it sets the flag again and brings one
        // more round.
        gewuenscht_ = false;
        g.unlock();
        sichere();
        g.lock();
    }
}

void Hintergrundsicherung::beende() {
    {
        std::lock_guard<std::mutex> g(sperre_);
        ende_ = true;
    }
    wecker_.notify_one();
    // The check lets the destructor call beende again after an explicit call.
    if (faden_.joinable()) faden_.join();
}

Sicherungsstand Hintergrundsicherung::stand() const {
    std::lock_guard<std::mutex> g(sperre_);
    return stand_;
}

}  // namespace archiv
