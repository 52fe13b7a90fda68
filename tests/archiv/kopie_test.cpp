#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <random>
#include <stdexcept>
#include <string_view>

#include "archiv/kopie.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "hilfe/absturz.h"
#include "hilfe/temp.h"

namespace fs = std::filesystem;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;
using testhilfe::TempOrdner;

namespace {

std::string zufall(std::size_t laenge, unsigned saat) {
    std::mt19937 gen(saat);
    std::string bytes(laenge, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    return bytes;
}

// If stat fails, the expectation records it and the zeroed struct is returned, so a caller
// compares with 0 and not with indeterminate values.
struct timespec mtime(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mtim;
}

// An original with an odd modification time (nanoseconds included) and its MD5.
struct Original {
    fs::path pfad;
    std::string bytes;
    std::string md5;
};

// The time is set after the bytes, because writing would move it to now. Taking the MD5 afterwards
// only reads and leaves it alone.
Original lege_original(const fs::path& pfad, std::size_t laenge) {
    Original o{pfad, zufall(laenge, 7), ""};
    schreibe_datei(pfad, o.bytes);
    const struct timespec zeiten[2] = {{0, UTIME_OMIT}, {1262304000, 123456789}};
    ::utimensat(AT_FDCWD, pfad.c_str(), zeiten, 0);
    o.md5 = *dateien::md5_datei(pfad);
    return o;
}

}  // namespace

TEST(KopiereVerifiziert, GleicheBytesUndZeitOhneNebendatei) {
    TempOrdner t;
    // Several pieces of the in-kernel copy, and an empty file; with the MD5 of the plan, and without
    // one (the original could not be read when it was analysed): then the bytes read are hashed.
    const struct {
        std::size_t laenge;
        bool md5_bekannt;
    } faelle[] = {{0, true}, {std::size_t{20} << 20, true}, {0, false}, {std::size_t{20} << 20, false}};
    for (const auto& [laenge, md5_bekannt] : faelle) {
        const std::string name = std::to_string(laenge) + (md5_bekannt ? "" : "-ohne-md5");
        SCOPED_TRACE(name);
        const Original o = lege_original(t / ("alt" + name + ".pdf"), laenge);
        ::chmod(o.pfad.c_str(), 0640);
        const fs::path ziel = t / ("neu" + name + ".pdf");
        const auto r = archiv::kopiere_verifiziert(o.pfad, ziel, md5_bekannt ? o.md5 : "");
        ASSERT_TRUE(r) << r.fehler();
        EXPECT_FALSE(r->zeit_verloren);
        EXPECT_TRUE(lies_datei(ziel) == o.bytes);
        EXPECT_EQ(mtime(ziel).tv_sec, 1262304000);
        EXPECT_EQ(mtime(ziel).tv_nsec, 123456789);
        EXPECT_EQ(fs::status(ziel).permissions() & fs::perms::all, fs::perms(0640));
        EXPECT_FALSE(fs::exists(ziel.string() + ".teil"));
        EXPECT_TRUE(lies_datei(o.pfad) == o.bytes);
    }
}

TEST(KopiereVerifiziert, Fehler) {
    TempOrdner t;
    einstellungen::ENGLISCH = false;
    const Original o = lege_original(t / "Brief.pdf", 5000);

    // The MD5 of the plan does not match: the copy is discarded whole.
    auto r = archiv::kopiere_verifiziert(o.pfad, t / "a.pdf", std::string(32, '0'));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), "Kopie weicht vom Original ab – verworfen");
    EXPECT_FALSE(fs::exists(t / "a.pdf"));
    EXPECT_FALSE(fs::exists(t / "a.pdf.teil"));

    auto fehlt = archiv::kopiere_verifiziert(t / "fehlt.pdf", t / "b.pdf", o.md5);
    ASSERT_FALSE(fehlt);
    EXPECT_EQ(fehlt.fehler(), "Kopieren: No such file or directory (os error 2)");

    // Only a regular file under the original's own name is copied: a link is not followed (also
    // not to a file of the same bytes, nor when no MD5 was planned), a FIFO must not hang the
    // worker, and whatever else stands there is named as what it is not.
    fs::create_directories(t / "draussen");
    schreibe_datei(t / "draussen" / "fremd.pdf", o.bytes);
    ASSERT_EQ(::symlink((t / "draussen" / "fremd.pdf").c_str(), (t / "verweis.pdf").c_str()), 0);
    ASSERT_EQ(::mkfifo((t / "rohr.pdf").c_str(), 0600), 0);
    fs::create_directories(t / "ordner.pdf");
    // A socket, which cannot even be opened.
    const int steckdose = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(steckdose, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const std::string steckdosenpfad = (t / "steckdose.pdf").string();
    ASSERT_LT(steckdosenpfad.size(), sizeof adresse.sun_path);
    steckdosenpfad.copy(adresse.sun_path, steckdosenpfad.size());
    ASSERT_EQ(::bind(steckdose, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);
    ::close(steckdose);
    const struct {
        const char* original;
        std::string md5;
        bool englisch;
        const char* meldung;
    } keine_datei[] = {
        {"verweis.pdf", o.md5, false, "Kopieren: Original ist ein Verweis – nicht verfolgt"},
        {"verweis.pdf", "", false, "Kopieren: Original ist ein Verweis – nicht verfolgt"},
        {"verweis.pdf", "", true, "Copying: the original is a link – not followed"},
        {"rohr.pdf", o.md5, false, "Kopieren: Original ist keine gewöhnliche Datei"},
        {"ordner.pdf", "", true, "Copying: the original is not a regular file"},
        {"steckdose.pdf", o.md5, false, "Kopieren: Original ist keine gewöhnliche Datei"},
    };
    for (const auto& f : keine_datei) {
        SCOPED_TRACE(f.original);
        einstellungen::ENGLISCH = f.englisch;
        auto r = archiv::kopiere_verifiziert(t / f.original, t / "c.pdf", f.md5);
        einstellungen::ENGLISCH = false;
        ASSERT_FALSE(r);
        EXPECT_EQ(r.fehler(), f.meldung);
        EXPECT_FALSE(fs::exists(t / "c.pdf"));
        EXPECT_FALSE(fs::exists(t / "c.pdf.teil"));
    }

    // Someone else's side file stays as it is.
    schreibe_datei(t / "d.pdf.teil", "fremd");
    auto fremd = archiv::kopiere_verifiziert(o.pfad, t / "d.pdf", o.md5);
    ASSERT_FALSE(fremd);
    EXPECT_EQ(fremd.fehler(), "Kopieren: File exists (os error 17)");
    EXPECT_EQ(lies_datei(t / "d.pdf.teil"), "fremd");
    EXPECT_FALSE(fs::exists(t / "d.pdf"));

    // A file that took the target name meanwhile is never replaced, and the side file goes.
    schreibe_datei(t / "e.pdf", "schon da");
    einstellungen::ENGLISCH = true;
    auto belegt = archiv::kopiere_verifiziert(o.pfad, t / "e.pdf", o.md5);
    einstellungen::ENGLISCH = false;
    ASSERT_FALSE(belegt);
    EXPECT_EQ(belegt.fehler(), "Target already exists");
    EXPECT_EQ(lies_datei(t / "e.pdf"), "schon da");
    EXPECT_FALSE(fs::exists(t / "e.pdf.teil"));
}

namespace {
fs::path ERSATZ_TEIL;
}  // namespace

// A fault that escapes the copy midway takes its side file along, at every step; a file that
// someone put in place of the side file meanwhile is not ours and stays.
TEST(KopiereVerifiziert, FehlerMittendrinRaeumtNebendateiAuf) {
    TempOrdner t;
    const Original o = lege_original(t / "Brief.pdf", std::size_t{10} << 20);
    for (const char* punkt : {"kopie_halb", "kopie_geprueft", "kopie_synchron"}) {
        for (const bool ersetzt : {false, true}) {
            const std::string fall = std::string(punkt) + (ersetzt ? " ersetzt" : "");
            SCOPED_TRACE(fall);
            const fs::path ziel = t / (fall + ".pdf");
            ERSATZ_TEIL = ersetzt ? fs::path(ziel.string() + ".teil") : fs::path();
            static std::string gesucht;
            gesucht = punkt;
            gemein::HALTEFUNKTION.store([](std::string_view p) {
                if (p != gesucht) return;
                if (!ERSATZ_TEIL.empty()) {
                    fs::remove(ERSATZ_TEIL);
                    schreibe_datei(ERSATZ_TEIL, "fremd");
                }
                throw std::runtime_error("Speicher erschöpft");
            });
            EXPECT_THROW((void)archiv::kopiere_verifiziert(o.pfad, ziel, o.md5), std::runtime_error);
            gemein::HALTEFUNKTION.store(nullptr);
            EXPECT_FALSE(fs::exists(ziel));
            if (ersetzt) {
                EXPECT_EQ(lies_datei(ziel.string() + ".teil"), "fremd");
            } else {
                EXPECT_FALSE(fs::exists(ziel.string() + ".teil"));
            }
        }
    }
    EXPECT_TRUE(lies_datei(o.pfad) == o.bytes);
}

// Killed at every step, the final name holds either nothing or the whole verified copy, and the
// original is untouched.
TEST(KopiereVerifiziert, AbsturzLaesstKeineHalbeKopie) {
    TempOrdner t;
    const Original o = lege_original(t / "alt" / "Brief.pdf", std::size_t{24} << 20);
    const struct timespec vorher = mtime(o.pfad);
    const struct {
        const char* punkt;
        bool ziel_da;
    } faelle[] = {{"kopie_halb", false}, {"kopie_geprueft", false}, {"kopie_synchron", false}, {"kopie_umbenannt", true}};
    for (const auto& f : faelle) {
        // Each kill point gets its own folder, since the side file left by one killed run would
        // make the next run refuse the same target.
        const fs::path ziel = t / f.punkt / "Brief.pdf";
        fs::create_directories(ziel.parent_path());
        const auto ausgang = testhilfe::toete_bei(f.punkt, 1, [&] { (void)archiv::kopiere_verifiziert(o.pfad, ziel, o.md5); });
        ASSERT_EQ(ausgang, testhilfe::Absturz::Getoetet) << f.punkt;
        EXPECT_EQ(fs::exists(ziel), f.ziel_da) << f.punkt;
        if (fs::exists(ziel)) {
            EXPECT_TRUE(lies_datei(ziel) == o.bytes) << f.punkt;
        }
        // Shows that the kill really landed in mid-copy: the side file must exist, or file_size
        // throws, and be shorter than the 24 MiB original.
        if (std::string(f.punkt) == "kopie_halb") {
            EXPECT_LT(fs::file_size(ziel.string() + ".teil"), o.bytes.size());
        }
        EXPECT_TRUE(lies_datei(o.pfad) == o.bytes) << f.punkt;
        EXPECT_EQ(mtime(o.pfad).tv_nsec, vorher.tv_nsec);
    }
}
