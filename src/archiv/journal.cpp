#include "archiv/journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/pfadteile.h"
#include "einstellungen/ablage.h"
#include "einstellungen/datenordner.h"
#include "einstellungen/schreibsperre.h"
#include "einstellungen/sprache.h"

namespace archiv {

namespace fs = std::filesystem;

namespace {

Dateistand stand_aus(const struct stat& st) {
    return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The file as it stands now; "not there" only when it does not exist.
Dateistand stand_jetzt(const fs::path& datei) {
    struct stat st {};
    if (::stat(datei.c_str(), &st) == 0) return stand_aus(st);
    if (errno == ENOENT) return {};
    Dateistand unbekannt;  // cannot be looked at: count it as changed, reading it will tell more
    unbekannt.vorhanden = true;
    unbekannt.zeit_ns = -1;
    return unbekannt;
}

enum class Gelesen { Fehlt, Gut, Unbrauchbar };

struct Datei {
    std::FILE* f;
    ~Datei() {
        if (f != nullptr) std::fclose(f);
    }
};

// Reads and parses the file through a small buffer.
Gelesen lies(const fs::path& datei, Journal& aus) {
    Datei d{std::fopen(datei.c_str(), "rbe")};
    if (d.f == nullptr) return errno == ENOENT ? Gelesen::Fehlt : Gelesen::Unbrauchbar;
    struct stat st {};
    if (::fstat(::fileno(d.f), &st) != 0) return Gelesen::Unbrauchbar;
    try {
        auto journal = lies_journal(d.f);
        if (!journal) return Gelesen::Unbrauchbar;
        aus = std::move(journal).wert();
    } catch (const std::bad_alloc&) {
        return Gelesen::Unbrauchbar;
    }
    aus.stand = stand_aus(st);
    return Gelesen::Gut;
}

fs::path seitendatei(const fs::path& datei) {
    fs::path tmp = datei;
    tmp += ".tmp";  // "<name>.json.tmp"
    return tmp;
}

// With the path's lock held: the journal as its file now stands, a damaged file set aside first.
gemein::Resultat<Journal> frisch_geladen(const fs::path& datei, const std::string& quelle, Gesichert& bericht) {
    Journal frisch;
    frisch.quelle = quelle;
    const Gelesen g = lies(datei, frisch);
    if (g == Gelesen::Fehlt) frisch.stand = Dateistand{};
    if (g != Gelesen::Unbrauchbar) return frisch;

    auto beiseite = einstellungen::lege_beiseite_benannt(datei);
    if (!beiseite)
        return gemein::fehler(fmt::format(
            fmt::runtime(einstellungen::tr("Das unlesbare Journal {} lässt sich nicht beiseitelegen: {}",
                                           "The unreadable journal {} cannot be set aside: {}")),
            dateien::pfadtext(datei), beiseite.fehler()));
    bericht.beiseite = *beiseite;
    frisch.eintraege.clear();
    frisch.stand.reset();  // nothing of it could be kept
    return frisch;
}

// Puts what this journal changed into the file's entries and takes the result as its own. A journal
// not loaded from the file, or a file that could not be read, makes every entry held here count.
void uebernimm_in(Journal& eigen, Journal frisch) {
    if (!eigen.stand || !frisch.stand) {
        for (auto& [schluessel, eintrag] : eigen.eintraege) frisch.eintraege.insert_or_assign(schluessel, std::move(eintrag));
    } else {
        for (const std::string& schluessel : eigen.ungesichert) {
            const auto it = eigen.eintraege.find(schluessel);
            if (it != eigen.eintraege.end()) frisch.eintraege.insert_or_assign(schluessel, std::move(it->second));
            else frisch.eintraege.erase(schluessel);
        }
    }
    eigen.eintraege = std::move(frisch.eintraege);
}

struct KeineSperre {
    void lock() {}
    void unlock() {}
};

template <class Sperre>
gemein::Resultat<Gesichert> speichere(Journal& journal, Sperre& sperre) {
    std::string quelle;
    std::optional<Dateistand> bekannt;
    {
        std::lock_guard<Sperre> g(sperre);
        quelle = journal.quelle;
        bekannt = journal.stand;
    }
    const fs::path datei = journal_pfad(fs::path(quelle));
    const einstellungen::Schreibsperre halt(datei);

    Gesichert bericht;
    const Dateistand jetzt = stand_jetzt(datei);
    // Written by someone else since this journal last saw it: merge into what is there now. A file
    // that vanished meanwhile holds nothing to keep.
    std::optional<Journal> frisch;
    if (jetzt.vorhanden && (!bekannt || *bekannt != jetzt)) {
        auto geladen = frisch_geladen(datei, quelle, bericht);
        if (!geladen) return gemein::fehler(geladen.fehler());
        frisch = std::move(geladen).wert();
    }

    std::string text;
    std::set<std::string> gesichert;
    {
        std::lock_guard<Sperre> g(sperre);
        if (frisch) {
            uebernimm_in(journal, std::move(*frisch));
            // Until the write succeeds every entry counts as this journal's own.
            journal.stand.reset();
        }
        text = journal_text(journal);
        gesichert.swap(journal.ungesichert);
    }

    auto ok = einstellungen::ersetze_datei(datei, seitendatei(datei), text);
    std::string().swap(text);
    std::lock_guard<Sperre> g(sperre);
    if (!ok) {
        journal.ungesichert.merge(gesichert);
        return gemein::fehler(ok.fehler());
    }
    journal.stand = stand_jetzt(datei);
    return bericht;
}

}  // namespace

void trage_ein(Journal& journal, Eintrag eintrag) {
    std::string schluessel = eintrag.rel;
    journal.ungesichert.insert(schluessel);
    journal.eintraege.insert_or_assign(std::move(schluessel), std::move(eintrag));
}

void entferne_eintrag(Journal& journal, const std::string& schluessel) {
    journal.ungesichert.insert(schluessel);
    journal.eintraege.erase(schluessel);
}

fs::path journal_pfad(const fs::path& quelle) {
    const fs::path ordner = einstellungen::datenordner() / "archiv";
    std::error_code egal;
    fs::create_directories(ordner, egal);
    return ordner / (dateien::md5_text(dateien::pfadtext(quelle)).substr(0, 16) + ".json");
}

Journal lade_journal(const fs::path& quelle) {
    Journal journal;
    journal.quelle = dateien::pfadtext(quelle);
    switch (lies(journal_pfad(quelle), journal)) {
        case Gelesen::Gut: break;
        case Gelesen::Fehlt: journal.stand = Dateistand{}; break;
        case Gelesen::Unbrauchbar:
            // Empty; with no known state the next save looks at the file again and sets it aside.
            journal = Journal{};
            journal.quelle = dateien::pfadtext(quelle);
            break;
    }
    return journal;
}

gemein::Resultat<Gesichert> speichere_journal(Journal& journal, std::mutex* sperre) {
    if (sperre != nullptr) return speichere(journal, *sperre);
    KeineSperre keine;
    return speichere(journal, keine);
}

gemein::Resultat<Gesichert> aendere_journal(const fs::path& quelle, const std::function<void(Journal&)>& aendere) {
    const std::string text_der_quelle = dateien::pfadtext(quelle);
    const fs::path datei = journal_pfad(quelle);
    const einstellungen::Schreibsperre halt(datei);
    Gesichert bericht;
    auto geladen = frisch_geladen(datei, text_der_quelle, bericht);
    if (!geladen) return gemein::fehler(geladen.fehler());
    Journal& journal = *geladen;
    aendere(journal);
    if (auto ok = einstellungen::ersetze_datei(datei, seitendatei(datei), journal_text(journal)); !ok)
        return gemein::fehler(ok.fehler());
    return bericht;
}

bool ist_offen(const Journal& journal, const std::string& rel, std::uint64_t groesse, std::int64_t geaendert) {
    const auto it = journal.eintraege.find(rel);
    if (it == journal.eintraege.end()) return true;
    const Eintrag& e = it->second;
    return e.groesse != groesse || e.geaendert != geaendert || (!e.ergebnis && !e.fehler);
}

std::vector<Eintrag> eintraege_im_bestand(const Journal& journal, const std::set<std::string>& rels) {
    std::vector<Eintrag> aus;
    for (const auto& [schluessel, eintrag] : journal.eintraege)
        if (rels.contains(eintrag.rel)) aus.push_back(eintrag);
    return aus;
}

}  // namespace archiv
