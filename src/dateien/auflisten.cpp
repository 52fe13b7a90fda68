#include "dateien/auflisten.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "dateien/pfadteile.h"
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

Art art_von(const dirent& eintrag, const std::string& pfad) {
    switch (eintrag.d_type) {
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

void durchsuche(const std::filesystem::path& ordner, bool rekursiv, std::vector<std::filesystem::path>& aus,
                Betreten& betreten) {
    Verzeichnis v{::opendir(ordner.c_str())};
    if (v.d == nullptr) return;
    struct stat st {};
    if (::fstat(::dirfd(v.d), &st) != 0 || !betreten.emplace(st.st_dev, st.st_ino).second) return;

    const std::string& basis = ordner.native();
    const bool mit_trenner = !basis.empty() && basis.back() != '/';
    while (const dirent* eintrag = ::readdir(v.d)) {
        if (auslassen(eintrag->d_name)) continue;
        std::string pfad;
        pfad.reserve(basis.size() + 1 + std::strlen(eintrag->d_name));
        pfad += basis;
        if (mit_trenner) pfad += '/';
        pfad += eintrag->d_name;
        switch (art_von(*eintrag, pfad)) {
            case Art::Ordner:
                if (rekursiv) durchsuche(std::filesystem::path(std::move(pfad)), true, aus, betreten);
                break;
            case Art::Datei: aus.emplace_back(std::move(pfad)); break;
            case Art::Anderes: break;
        }
    }
}

// A sort key comparing like the components: kind tag, bytes, then a NUL, which sorts below every
// byte of a name, so "Akten/x" comes before "Akten 2024/x". UTF-8 byte order is code-point order.
std::string sortierschluessel(const std::string& pfad) {
    std::string schluessel;
    schluessel.reserve(pfad.size() + 8);
    for (std::string_view teil : komponenten(pfad)) {
        if (teil == "/") schluessel += '\x01';
        else if (teil == ".") schluessel += '\x02';
        else if (teil == "..") schluessel += '\x03';
        else {
            schluessel += '\x04';
            schluessel += teil;
        }
        schluessel += '\0';
    }
    return schluessel;
}

}  // namespace

void durchsuche_ordner(const std::filesystem::path& ordner, bool rekursiv, std::vector<std::filesystem::path>& aus) {
    Betreten betreten;
    durchsuche(ordner, rekursiv, aus, betreten);
}

std::vector<std::filesystem::path> sammle_dateien(const std::vector<std::filesystem::path>& start, bool rekursiv) {
    std::vector<std::filesystem::path> gefunden;
    for (const auto& ordner : start) durchsuche_ordner(ordner, rekursiv, gefunden);

    std::vector<std::pair<std::string, std::filesystem::path>> sortiert;
    sortiert.reserve(gefunden.size());
    for (auto& p : gefunden) {
        std::string schluessel = sortierschluessel(p.native());
        sortiert.emplace_back(std::move(schluessel), std::move(p));
    }
    std::stable_sort(sortiert.begin(), sortiert.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::filesystem::path> ergebnis;
    ergebnis.reserve(sortiert.size());
    for (std::size_t i = 0; i < sortiert.size(); ++i)
        if (i == 0 || sortiert[i].first != sortiert[i - 1].first) ergebnis.push_back(std::move(sortiert[i].second));
    return ergebnis;
}

}  // namespace dateien
