// Renaming where the file system refuses the no-replace flag, killed before each of its changes to
// the file system: the document always has exactly one of its two names, and nothing else is lost.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "dateien/auflisten.h"
#include "dateien/umbenennen.h"
#include "hilfe/absturz.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "hilfe/bindfs.h"
#include "hilfe/temp.h"

namespace {

namespace fs = std::filesystem;

const std::string INHALT = "Inhalt des Briefs";

// A folder mounted through bindfs, a FUSE file system whose renames take no flags.
struct Bindfs {
    testhilfe::TempOrdner t;
    testhilfe::Bindfs mount{t / "unten", t / "eingehaengt"};
    const fs::path& ordner = mount.ordner;
    const std::string& fehlt = mount.fehlt;
};

struct Ort {
    const char* name;
    fs::path ordner;
    bool flags_verweigern;  // the tracer refuses the flags (else the mount itself does)
};

std::vector<Ort> orte(const Bindfs& bindfs, const testhilfe::TempOrdner& eigen) {
    std::vector<Ort> o = {{"renameat2 mit EINVAL", eigen.pfad, true}};
    // Without FUSE (a container without /dev/fuse) the refusal is only simulated.
    if (bindfs.fehlt.empty())
        o.push_back({"bindfs", bindfs.ordner, false});
    else
        std::cout << "[ NOTE     ] " << bindfs.fehlt << "\n";
    return o;
}

void leere(const fs::path& ordner) {
    for (const auto& e : fs::directory_iterator(ordner)) fs::remove_all(e.path());
}

bool ist_dokument(const fs::path& p, bool als_ordner) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (als_ordner) return S_ISDIR(st.st_mode) && testhilfe::lies_datei(p / "innen.pdf") == INHALT;
    return S_ISREG(st.st_mode) && testhilfe::lies_datei(p) == INHALT;
}

// What a rename interrupted before its last step leaves under the new name: a symbolic link that
// leads nowhere, or for a folder an empty folder.
bool ist_platzhalter(const fs::path& p, bool als_ordner) {
    std::error_code f;
    if (als_ordner) return fs::is_directory(fs::symlink_status(p, f)) && fs::is_empty(p, f);
    return fs::is_symlink(fs::symlink_status(p, f)) && !fs::exists(fs::status(p, f));
}

// After a kill before change n (0: after the run came to its end): exactly one of the two names
// holds the document; beside it there is at most the placeholder under the new name.
void pruefe(const fs::path& ordner, bool als_ordner, std::size_t n) {
    SCOPED_TRACE(n == 0 ? std::string("zu Ende") : "getötet vor Änderung " + std::to_string(n));
    const fs::path alt = ordner / (als_ordner ? "Scans" : "Scan_0001.pdf");
    const fs::path neu = ordner / (als_ordner ? "2024 Briefe" : "2024-03-01 Rechnung.pdf");
    const bool unter_alt = ist_dokument(alt, als_ordner);
    const bool unter_neu = ist_dokument(neu, als_ordner);
    ASSERT_NE(unter_alt, unter_neu) << (unter_alt ? "the document has both names" : "the document is gone");
    struct stat st {};
    ::lstat((unter_alt ? alt : neu).c_str(), &st);
    EXPECT_EQ(st.st_nlink, als_ordner ? st.st_nlink : 1u) << "a second hard link is a second name";
    if (n == 0) {
        EXPECT_TRUE(unter_neu);
    }
    std::vector<fs::path> sonst;
    for (const auto& e : fs::directory_iterator(ordner))
        if (e.path() != alt && e.path() != neu) sonst.push_back(e.path());
    EXPECT_TRUE(sonst.empty()) << sonst.front();
    if (unter_alt) {
        std::error_code f;
        EXPECT_TRUE(!fs::exists(fs::symlink_status(neu, f)) || (n != 0 && ist_platzhalter(neu, als_ordner))) << neu;
        EXPECT_FALSE(n == 0 && fs::exists(fs::symlink_status(neu, f)));
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(alt)));
    }
    // Listings show the document under its one name and never the placeholder.
    const auto liste = dateien::sammle_dateien({ordner}, true);
    const fs::path erwartet = unter_alt ? alt : neu;
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0], als_ordner ? erwartet / "innen.pdf" : erwartet);
}

// The rename tried again after a kill, as the next run does: the document gets its new name, and
// the placeholder the killed one left is gone.
void benenne_nochmal_um(const Ort& ort, const fs::path& alt, const fs::path& neu) {
    if (!ist_dokument(alt, false)) return;
    const auto lauf = testhilfe::fuehre_im_kind_aus(
        [&] {
            std::error_code fehler;
            ::_exit(dateien::umbenennen_ohne_ersetzen(alt, neu, fehler) ? 0 : 1);
        },
        {0, ort.flags_verweigern});
    EXPECT_EQ(lauf.status, 0) << "the next rename failed";
    EXPECT_TRUE(ist_dokument(neu, false));
    std::size_t eintraege = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(ort.ordner)) ++eintraege;
    EXPECT_EQ(eintraege, 1u);
}

TEST(UmbenennenOhneFlag, EinAbsturzLaesstDemDokumentGenauEinenSeinerNamen) {
    Bindfs bindfs;
    testhilfe::TempOrdner eigen;
    for (const Ort& ort : orte(bindfs, eigen)) {
        for (const bool als_ordner : {false, true}) {
            SCOPED_TRACE(std::string(ort.name) + (als_ordner ? ", Ordner" : ", Datei"));
            const fs::path alt = ort.ordner / (als_ordner ? "Scans" : "Scan_0001.pdf");
            const fs::path neu = ort.ordner / (als_ordner ? "2024 Briefe" : "2024-03-01 Rechnung.pdf");
            const auto vorher = [&] {
                leere(ort.ordner);
                testhilfe::schreibe_datei(als_ordner ? alt / "innen.pdf" : alt, INHALT);
            };
            const auto arbeit = [&] {
                std::error_code fehler;
                if (!dateien::umbenennen_ohne_ersetzen(alt, neu, fehler)) ::_exit(3);
            };
            const std::size_t stellen = testhilfe::toete_an_jeder_stelle(
                vorher, arbeit,
                [&](std::size_t n) {
                    pruefe(ort.ordner, als_ordner, n);
                    // The empty folder that claims a folder's name tells no process: it stays.
                    if (!als_ordner) benenne_nochmal_um(ort, alt, neu);
                },
                ort.flags_verweigern);
            EXPECT_GE(stellen, 2u);  // at least the claim of the name and the rename
        }
    }
}

TEST(UmbenennenOhneFlag, ErsetztNichtsUndLaesstNichtsZurueck) {
    Bindfs bindfs;
    testhilfe::TempOrdner eigen;
    for (const Ort& ort : orte(bindfs, eigen)) {
        SCOPED_TRACE(ort.name);
        const fs::path alt = ort.ordner / "alt.pdf";
        const fs::path neu = ort.ordner / "neu.pdf";
        struct Fall {
            const char* name;
            std::function<void()> besetze;  // puts something at the new name
        };
        const std::vector<Fall> faelle = {
            {"Datei", [&] { testhilfe::schreibe_datei(neu, "fremd"); }},
            {"Verweis, der nirgendwohin führt", [&] { fs::create_symlink("fehlt.pdf", neu); }},
            {"Ordner", [&] { fs::create_directory(neu); }},
            {"zweiter harter Verweis", [&] { fs::create_hard_link(alt, neu); }},
            {"Platzhalter eines Prozesses, der läuft", [&] { testhilfe::lege_platzhalter_an(neu, true); }},
            {"Verweis, der einem Platzhalter nur ähnelt",
             [&] { fs::create_symlink("/dev/null/aktenlotse-umbenennung-x1-1", neu); }},
        };
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.name);
            leere(ort.ordner);
            testhilfe::schreibe_datei(alt, INHALT);
            fall.besetze();
            struct stat vorher {};
            ::lstat(neu.c_str(), &vorher);
            const auto lauf = testhilfe::fuehre_im_kind_aus(
                [&] {
                    std::error_code fehler;
                    const bool ok = dateien::umbenennen_ohne_ersetzen(alt, neu, fehler);
                    ::_exit(ok ? 0 : fehler == std::errc::file_exists ? 17 : 1);
                },
                {0, ort.flags_verweigern});
            EXPECT_EQ(lauf.status, 17);
            struct stat nachher {};
            ASSERT_EQ(::lstat(neu.c_str(), &nachher), 0);
            EXPECT_EQ(nachher.st_ino, vorher.st_ino);
            EXPECT_EQ(testhilfe::lies_datei(alt), INHALT);
            std::size_t eintraege = 0;
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(ort.ordner)) ++eintraege;
            EXPECT_EQ(eintraege, 2u);
        }
        // Its own name is no obstacle, and a failing rename takes its placeholder away again.
        leere(ort.ordner);
        testhilfe::schreibe_datei(alt, INHALT);
        fs::create_directory(ort.ordner / "Ordner");
        const auto lauf = testhilfe::fuehre_im_kind_aus(
            [&] {
                std::error_code fehler;
                const bool selbst = dateien::umbenennen_ohne_ersetzen(alt, alt, fehler);
                const bool in_sich = dateien::umbenennen_ohne_ersetzen(ort.ordner / "Ordner",
                                                                       ort.ordner / "Ordner" / "innen", fehler);
                ::_exit(selbst && !in_sich && fehler == std::errc::invalid_argument ? 0 : 1);
            },
            {0, ort.flags_verweigern});
        EXPECT_EQ(lauf.status, 0);
        EXPECT_EQ(testhilfe::lies_datei(alt), INHALT);
        EXPECT_TRUE(fs::is_empty(ort.ordner / "Ordner"));
    }
}

}  // namespace
