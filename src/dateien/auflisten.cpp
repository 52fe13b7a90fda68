#include "dateien/auflisten.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "gemein/text.h"

namespace dateien {

namespace {

using Betreten = std::set<std::pair<dev_t, ino_t>>;

bool auslassen(const char* name) {
    if (name[0] == '.' || (name[0] == '~' && name[1] == '$')) return true;
    const std::size_t laenge = std::strlen(name);
    if (laenge != 11 && laenge != 9) return false;
    const std::string klein = gemein::ascii_klein(name);
    return klein == "desktop.ini" || klein == "thumbs.db";
}

enum class Art { Ordner, Datei, Anderes };

Art art_von(unsigned char typ, const std::string& pfad) {
    switch (typ) {
        case DT_DIR: return Art::Ordner;
        case DT_REG: return Art::Datei;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Only here is a stat needed: a link counts as its target, and some file systems give no kind.
            struct stat st {};
            if (::stat(pfad.c_str(), &st) != 0) return Art::Anderes;
            if (S_ISDIR(st.st_mode)) return Art::Ordner;
            return S_ISREG(st.st_mode) ? Art::Datei : Art::Anderes;
        }
        default: return Art::Anderes;
    }
}

struct Verzeichnis {
    DIR* d;
    ~Verzeichnis() {
        if (d != nullptr) ::closedir(d);
    }
};

struct Suche {
    bool rekursiv;
    bool nach_namen;  // each folder's entries by name, which gives the whole listing in path order
    std::vector<std::filesystem::path>& aus;
    Betreten betreten;
};

void durchsuche(const std::filesystem::path& ordner, Suche& suche);

void behandle(const std::string& basis, const char* name, unsigned char typ, Suche& suche) {
    if (auslassen(name)) return;
    std::string pfad;
    pfad.reserve(basis.size() + 1 + std::strlen(name));
    pfad += basis;
    if (!basis.empty() && basis.back() != '/') pfad += '/';
    pfad += name;
    switch (art_von(typ, pfad)) {
        case Art::Ordner:
            if (suche.rekursiv) durchsuche(std::filesystem::path(std::move(pfad)), suche);
            break;
        case Art::Datei: suche.aus.emplace_back(std::move(pfad)); break;
        case Art::Anderes: break;
    }
}

void durchsuche(const std::filesystem::path& ordner, Suche& suche) {
    Verzeichnis v{::opendir(ordner.c_str())};
    if (v.d == nullptr) return;
    struct stat st {};
    if (::fstat(::dirfd(v.d), &st) != 0 || !suche.betreten.emplace(st.st_dev, st.st_ino).second) return;

    if (!suche.nach_namen) {
        while (const dirent* eintrag = ::readdir(v.d)) behandle(ordner.native(), eintrag->d_name, eintrag->d_type, suche);
        return;
    }
    std::vector<std::pair<std::string, unsigned char>> eintraege;
    while (const dirent* eintrag = ::readdir(v.d)) eintraege.emplace_back(eintrag->d_name, eintrag->d_type);
    ::closedir(v.d);
    v.d = nullptr;
    // Names hold no "/", so plain byte order is the order of components.
    std::sort(eintraege.begin(), eintraege.end());
    for (const auto& [name, typ] : eintraege) behandle(ordner.native(), name.c_str(), typ, suche);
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

}  // namespace

void durchsuche_ordner(const std::filesystem::path& ordner, bool rekursiv, std::vector<std::filesystem::path>& aus) {
    Suche suche{rekursiv, false, aus, {}};
    durchsuche(ordner, suche);
}

std::vector<std::filesystem::path> sammle_dateien(const std::vector<std::filesystem::path>& start, bool rekursiv) {
    std::vector<std::filesystem::path> gefunden;
    for (const auto& ordner : start) {
        Suche suche{rekursiv, true, gefunden, {}};
        durchsuche(ordner, suche);
    }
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

}  // namespace dateien
