#include "dateien/auflisten.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "gemein/text.h"

namespace dateien {

namespace {

using Betreten = std::set<std::pair<dev_t, ino_t>>;

enum class Art : std::uint8_t { Ordner, Datei, Ausgelassen };

// How a listing treats links: as what they lead to, or, for an archive (its real path given),
// not at all; they are named by where they lead.
struct Regel {
    bool nach_namen;                      // each folder's entries by name, which gives the whole listing in path order
    const std::string* archiv = nullptr;  // the archive's real path
};

std::string verbinde(const std::string& basis, std::string_view name) {
    std::string pfad;
    pfad.reserve(basis.size() + 1 + name.size());
    pfad += basis;
    if (!basis.empty() && basis.back() != '/') pfad += '/';
    pfad += name;
    return pfad;
}

bool liegt_im_archiv(std::string_view echt, const std::string& archiv) {
    if (archiv == "/") return true;
    return echt.size() > archiv.size() && echt.starts_with(archiv) && echt[archiv.size()] == '/';
}

struct Einordnung {
    Art art;
    Auslassung grund = Auslassung::OrdnerNichtLesbar;
    int fehler = 0;
};

// The kind of the entry `name` of the open folder `ordner`; nullopt for what no listing takes
// (neither folder nor regular file, a broken link such as a rename's placeholder).
std::optional<Einordnung> ordne_ein(unsigned char typ, int ordner_fd, const std::string& ordner, const char* name,
                                    const Regel& regel) {
    if (typ == DT_DIR) return Einordnung{Art::Ordner};
    if (typ == DT_REG) return Einordnung{Art::Datei};
    if (typ != DT_LNK && typ != DT_UNKNOWN) return std::nullopt;
    // Only here is a stat needed: a link counts as its target, and some file systems give no kind.
    struct stat st {};
    if (regel.archiv != nullptr) {
        if (::fstatat(ordner_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        if (S_ISDIR(st.st_mode)) return Einordnung{Art::Ordner};
        if (S_ISREG(st.st_mode)) return Einordnung{Art::Datei};
        if (!S_ISLNK(st.st_mode)) return std::nullopt;
    }
    if (::fstatat(ordner_fd, name, &st, 0) != 0) return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return regel.archiv != nullptr ? Einordnung{Art::Ausgelassen, Auslassung::Ordnerverweis} : Einordnung{Art::Ordner};
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    if (regel.archiv == nullptr) return Einordnung{Art::Datei};
    char* echt = ::realpath(verbinde(ordner, name).c_str(), nullptr);
    if (echt == nullptr) return Einordnung{Art::Ausgelassen, Auslassung::DateiNichtLesbar, errno};
    const bool innen = liegt_im_archiv(echt, *regel.archiv);
    std::free(echt);
    return Einordnung{Art::Ausgelassen, innen ? Auslassung::Dateiverweis : Auslassung::VerweisNachAussen};
}

struct Verzeichnis {
    DIR* d = nullptr;
    Verzeichnis() = default;
    Verzeichnis(const Verzeichnis&) = delete;
    Verzeichnis& operator=(const Verzeichnis&) = delete;
    ~Verzeichnis() {
        if (d != nullptr) ::closedir(d);
    }
};

struct Suche {
    bool rekursiv;
    Regel regel;
    std::vector<std::filesystem::path>& aus;
    std::vector<Ausgelassen>* ausgelassen;  // only an archive's listing names what it left out
    Betreten betreten;
};

// What was left out, unless it had merely vanished meanwhile.
void melde(std::vector<Ausgelassen>* ausgelassen, std::string pfad, Auslassung grund, int fehler) {
    if (ausgelassen == nullptr || fehler == ENOENT) return;
    ausgelassen->push_back({std::move(pfad), grund, fehler});
}

// The entries of a folder that a listing takes, in the order it wants them, with their kinds; their
// names in one block. The folder is closed again before any of them is entered, so a deep tree
// holds no descriptor per level.
struct Eintraege {
    struct Eintrag {
        std::size_t anfang;
        std::size_t laenge;
        Einordnung art;
    };
    std::string namen;
    std::vector<Eintrag> liste;
    std::string_view name(const Eintrag& e) const { return std::string_view(namen).substr(e.anfang, e.laenge); }
};

constexpr int SCHON_BETRETEN = -1;

// Reads the folder: 0, SCHON_BETRETEN, or the error (errno) that keeps it from being listed. A
// read that fails part way (a network share that drops) lists nothing of it: what came before
// the failure is not the folder.
int lies_ordner(const std::string& ordner, const Regel& regel, Betreten& betreten, Eintraege& aus) {
    const auto os_fehler = [] { return errno != 0 ? errno : EIO; };
    Verzeichnis v;
    v.d = ::opendir(ordner.c_str());
    if (v.d == nullptr) return os_fehler();
    struct stat st {};
    if (::fstat(::dirfd(v.d), &st) != 0) return os_fehler();
    if (!betreten.emplace(st.st_dev, st.st_ino).second) return SCHON_BETRETEN;
    const Eintragsleser lies = EINTRAGSLESER.load(std::memory_order_relaxed);
    for (;;) {
        errno = 0;
        const dirent* e = lies(v.d);
        if (e == nullptr) {
            if (errno == 0) break;
            const int fehler = errno;
            aus = {};
            return fehler;
        }
        const std::size_t laenge = std::strlen(e->d_name);
        const std::string_view name(e->d_name, laenge);
        if (wird_uebergangen(name)) continue;
        auto art = ordne_ein(e->d_type, ::dirfd(v.d), ordner, e->d_name, regel);
        if (!art) continue;
        const bool ordner_art = art->art == Art::Ordner || art->grund == Auslassung::Ordnerverweis;
        if (!ordner_art && ist_eigene_nebendatei(name)) {
            // In an archive it is named: a user's own file of that form would otherwise be lost unseen.
            if (regel.archiv == nullptr) continue;
            art = Einordnung{Art::Ausgelassen, Auslassung::Nebendatei};
        }
        aus.liste.push_back({aus.namen.size(), laenge, *art});
        aus.namen.append(e->d_name, laenge);
    }
    // Names hold no "/", so plain byte order is the order of components.
    if (regel.nach_namen)
        std::sort(aus.liste.begin(), aus.liste.end(),
                  [&](const Eintraege::Eintrag& a, const Eintraege::Eintrag& b) { return aus.name(a) < aus.name(b); });
    return 0;
}

// A listed entry that is not a folder to enter: a file, or what is left out.
void nimm(const std::string& ordner, const Eintraege& eintraege, const Eintraege::Eintrag& e,
          std::vector<std::filesystem::path>& aus, std::vector<Ausgelassen>* ausgelassen) {
    if (e.art.art == Art::Datei)
        aus.emplace_back(verbinde(ordner, eintraege.name(e)));
    else if (e.art.art == Art::Ausgelassen)
        melde(ausgelassen, verbinde(ordner, eintraege.name(e)), e.art.grund, e.art.fehler);
}

void melde_ordner(std::vector<Ausgelassen>* ausgelassen, const std::string& ordner, int fehler) {
    if (fehler > 0) melde(ausgelassen, ordner, Auslassung::OrdnerNichtLesbar, fehler);
}

void durchsuche(const std::string& ordner, Suche& suche) {
    Eintraege eintraege;
    if (const int fehler = lies_ordner(ordner, suche.regel, suche.betreten, eintraege); fehler != 0)
        return melde_ordner(suche.ausgelassen, ordner, fehler);
    for (const auto& e : eintraege.liste) {
        if (e.art.art != Art::Ordner)
            nimm(ordner, eintraege, e, suche.aus, suche.ausgelassen);
        else if (suche.rekursiv)
            durchsuche(verbinde(ordner, eintraege.name(e)), suche);
    }
}

// Appends a sort key that compares like the components: they are joined by NUL, which sorts
// below every byte of a name, so "Akten/x" comes before "Akten 2024/x"; an absolute path begins
// with NUL. Doubled and trailing "/" and inner "." vanish, so equal keys mean equal components.
// UTF-8 byte order is code-point order.
void haenge_schluessel_an(std::string& ziel, std::string_view pfad) {
    std::size_t i = 0;
    const bool absolut = !pfad.empty() && pfad[0] == '/';
    if (absolut) {
        ziel += '\0';
        while (i < pfad.size() && pfad[i] == '/') ++i;
    }
    bool erstes = true;
    while (i < pfad.size()) {
        std::size_t ende = pfad.find('/', i);
        if (ende == std::string_view::npos) ende = pfad.size();
        const std::string_view teil = pfad.substr(i, ende - i);
        if (teil != "." || (!absolut && i == 0)) {
            if (!erstes) ziel += '\0';
            ziel += teil;
            erstes = false;
        }
        i = ende;
        while (i < pfad.size() && pfad[i] == '/') ++i;
    }
}

// Processors this process may run on (fewer than the machine has under taskset or a cpuset).
std::size_t kerne() {
    cpu_set_t menge;
    if (::sched_getaffinity(0, sizeof menge, &menge) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&menge)));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

// Runs arbeit(i) for i = 0 … anzahl-1 on up to `faeden` threads, this one included; without a
// thread to be had, this one does the rest. A fault of the work (out of memory) comes back here.
void fuer_jeden_parallel(std::size_t anzahl, std::size_t faeden, const std::function<void(std::size_t)>& arbeit) {
    std::atomic<std::size_t> naechster{0};
    std::mutex sperre;
    std::exception_ptr fehler;
    const auto arbeite = [&] {
        try {
            for (std::size_t i; (i = naechster.fetch_add(1)) < anzahl;) arbeit(i);
        } catch (...) {
            naechster = anzahl;
            const std::lock_guard<std::mutex> g(sperre);
            if (!fehler) fehler = std::current_exception();
        }
    };
    std::vector<std::thread> helfer;
    for (std::size_t f = 1; f < std::min(faeden, anzahl); ++f) {
        try {
            helfer.emplace_back(arbeite);
        } catch (const std::system_error&) {
            break;
        }
    }
    arbeite();
    for (std::thread& h : helfer) h.join();
    if (fehler) std::rethrow_exception(fehler);
}

constexpr std::size_t FAEDEN_HOECHSTENS = 8;

// Lists one start path into `aus`, as durchsuche does on one thread. With the recursive flag and
// more than one processor the folders of the start folder are walked at once, each on its own as
// if nothing had been entered before it. That gives what one pass gives unless two of them, or one
// of them and the start folder, share a folder (a link into another part of the tree, a bind
// mount): then the whole start path is walked again in one pass. Most of a listing's time is spent
// making path objects (a split into components, two allocations each), and that is shared out too.
void liste(const std::string& start, bool rekursiv, const Regel& regel, std::vector<std::filesystem::path>& aus,
           std::vector<Ausgelassen>* ausgelassen) {
    const auto in_einem_durchgang = [&] {
        Suche suche{rekursiv, regel, aus, ausgelassen, {}};
        durchsuche(start, suche);
    };
    const std::size_t faeden = std::min(FAEDEN_HOECHSTENS, kerne());
    if (!rekursiv || faeden < 2) return in_einem_durchgang();
    Betreten betreten;
    Eintraege eintraege;
    if (const int fehler = lies_ordner(start, regel, betreten, eintraege); fehler != 0)
        return melde_ordner(ausgelassen, start, fehler);
    std::vector<const Eintraege::Eintrag*> ordner;
    for (const auto& e : eintraege.liste)
        if (e.art.art == Art::Ordner) ordner.push_back(&e);
    if (ordner.size() < 2) return in_einem_durchgang();

    struct Teil {
        std::vector<std::filesystem::path> pfade;
        std::vector<Ausgelassen> ausgelassen;
        Betreten betreten;
    };
    std::vector<Teil> teile(ordner.size());
    fuer_jeden_parallel(ordner.size(), faeden, [&](std::size_t i) {
        Suche suche{true, regel, teile[i].pfade, ausgelassen != nullptr ? &teile[i].ausgelassen : nullptr, {}};
        durchsuche(verbinde(start, eintraege.name(*ordner[i])), suche);
        teile[i].betreten = std::move(suche.betreten);
    });
    for (const Teil& teil : teile) {
        for (const auto& knoten : teil.betreten)
            if (!betreten.insert(knoten).second) return in_einem_durchgang();
    }
    std::size_t naechster_teil = 0;
    for (const auto& e : eintraege.liste) {
        if (e.art.art == Art::Ordner) {
            Teil& teil = teile[naechster_teil++];
            aus.insert(aus.end(), std::make_move_iterator(teil.pfade.begin()), std::make_move_iterator(teil.pfade.end()));
            if (ausgelassen != nullptr)
                ausgelassen->insert(ausgelassen->end(), std::make_move_iterator(teil.ausgelassen.begin()),
                                    std::make_move_iterator(teil.ausgelassen.end()));
        } else {
            nimm(start, eintraege, e, aus, ausgelassen);
        }
    }
}

}  // namespace

std::atomic<Eintragsleser> EINTRAGSLESER{&::readdir};

bool wird_uebergangen(std::string_view name) {
    if (name.starts_with('.') || name.starts_with("~$")) return true;
    if (name.size() != 11 && name.size() != 9) return false;
    const std::string klein = gemein::ascii_klein(name);
    return klein == "desktop.ini" || klein == "thumbs.db";
}

bool ist_eigene_nebendatei(std::string_view name) {
    // Every form ends in one of these letters; a listing asks this of every name.
    if (name.empty() || std::string_view("lgktp").find(name.back()) == std::string_view::npos) return false;
    const auto endet_auf = [&](std::string_view ende) { return name.size() > ende.size() && name.ends_with(ende); };
    if (endet_auf(".teil") || endet_auf(".pdf.schlagwort") || endet_auf(".pdf.uebertrag") || endet_auf(".pdf.zurueck"))
        return true;
    if (name == "einstellungen.json.tmp" || name == "gedaechtnis.json.tmp") return true;
    // An analysis journal: the first 16 hexadecimal digits of an MD5.
    constexpr std::string_view JOURNAL = ".json.tmp";
    constexpr std::size_t ZIFFERN = 16;
    if (name.size() != ZIFFERN + JOURNAL.size() || !name.ends_with(JOURNAL)) return false;
    return std::all_of(name.begin(), name.begin() + ZIFFERN,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void durchsuche_ordner(const std::filesystem::path& ordner, bool rekursiv, std::vector<std::filesystem::path>& aus) {
    liste(ordner.native(), rekursiv, Regel{false}, aus, nullptr);
}

std::vector<std::filesystem::path> sammle_dateien(const std::vector<std::filesystem::path>& start, bool rekursiv) {
    std::vector<std::filesystem::path> gefunden;
    for (const auto& ordner : start) liste(ordner.native(), rekursiv, Regel{true}, gefunden, nullptr);
    // One start path comes out sorted and free of duplicates already.
    if (start.size() <= 1) return gefunden;

    // All keys in one block and a small record per path keep the sort cheap for large archives.
    std::size_t groesse = 0;
    for (const auto& p : gefunden) groesse += p.native().size() + 1;
    std::string schluessel;
    schluessel.reserve(groesse);
    struct Eintrag {
        std::size_t anfang;
        std::size_t laenge;
        std::size_t index;
    };
    std::vector<Eintrag> eintraege;
    eintraege.reserve(gefunden.size());
    for (std::size_t i = 0; i < gefunden.size(); ++i) {
        const std::size_t anfang = schluessel.size();
        haenge_schluessel_an(schluessel, gefunden[i].native());
        eintraege.push_back({anfang, schluessel.size() - anfang, i});
    }
    const auto key = [&](const Eintrag& e) { return std::string_view(schluessel).substr(e.anfang, e.laenge); };
    // The listing order breaks ties, so of equal paths the first listed stays.
    std::sort(eintraege.begin(), eintraege.end(), [&](const Eintrag& a, const Eintrag& b) {
        const int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : a.index < b.index;
    });

    std::vector<std::filesystem::path> ergebnis;
    ergebnis.reserve(eintraege.size());
    for (std::size_t i = 0; i < eintraege.size(); ++i)
        if (i == 0 || key(eintraege[i]) != key(eintraege[i - 1]))
            ergebnis.push_back(std::move(gefunden[eintraege[i].index]));
    return ergebnis;
}

Archivliste sammle_archiv(const std::filesystem::path& ordner) {
    Archivliste ergebnis;
    char* echt = ::realpath(ordner.c_str(), nullptr);
    if (echt == nullptr) {
        melde_ordner(&ergebnis.ausgelassen, ordner.native(), errno);
        return ergebnis;
    }
    const std::string archiv = echt;
    std::free(echt);
    // One start path comes out sorted and free of duplicates.
    liste(ordner.native(), true, Regel{true, &archiv}, ergebnis.dateien, &ergebnis.ausgelassen);
    return ergebnis;
}

}  // namespace dateien
