// The run and its undo on an old archive whose disk is full or read-only (a small tmpfs mounted by
// the test; skipped where mounting is not allowed), or on a FUSE mount: every failure is reported
// as one, nothing is half changed, and the undo gives back exactly what was done.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "hilfe/bindfs.h"
#include "werkstatt.h"

namespace {

namespace fs = std::filesystem;
using namespace uebertragen;

struct Platte : werkstatt::Werkstatt {
    bool eingehaengt = false;

    void SetUp() override {
        eingehaengt = ::mount("tmpfs", a.alt.c_str(), "tmpfs", 0, "size=256k") == 0;
        if (!eingehaengt) GTEST_SKIP() << "no tmpfs to mount: " << std::strerror(errno);
        pdf_paar("Post/scan.pdf", "Neu/Brief.pdf", std::string(30000, 'x'));
        pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", std::string(30000, 'y'));
        a.paar("Post/n.txt", "N", "Neu/Notiz.txt");
    }
    void TearDown() override {
        if (eingehaengt) ::umount2(a.alt.c_str(), MNT_DETACH);
    }

    // Fills the disk up to its last block.
    void fuelle() {
        const std::string block(4096, 'z');
        FILE* f = std::fopen((a.alt / "voll").c_str(), "w");
        ASSERT_NE(f, nullptr);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    std::map<std::string, std::string> fehler() {
        std::map<std::string, std::string> m;
        for (const auto& z : kanal.zeilen(job::ProtokollArt::Fehler)) m[z.titel] = z.detail;
        return m;
    }
};

struct Fuse : werkstatt::Werkstatt {};

}  // namespace

TEST_F(Platte, VolleFestplatte) {
    fuelle();
    const auto vorher = werkstatt::inhalt(a.alt);
    const auto zeiten = werkstatt::zeiten(a.alt);
    const auto v = pruefe_jetzt();
    const auto u = uebertrage_jetzt(v);
    // Renames need no room; appending does: the renamed PDF keeps its bytes with a warning, the one
    // chosen for its content alone fails.
    EXPECT_EQ(u.umbenannt, 2u);
    EXPECT_EQ(u.mit_schlagwoertern, 0u);
    EXPECT_EQ(u.fehler, 1u);
    EXPECT_EQ(testhilfe::lies_datei(a.alt / "Post/Brief.pdf"), vorher.at("Post/scan.pdf"));
    EXPECT_TRUE(fehler()["Schon.pdf"].ends_with("No space left on device (os error 28)")) << fehler()["Schon.pdf"];
    const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].titel, "Post/Brief.pdf");
    EXPECT_EQ(gib_zurueck(u.protokoll).fehler, 0u);
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    EXPECT_EQ(werkstatt::zeiten(a.alt), zeiten);
}

TEST_F(Platte, SchreibgeschuetzteFestplatte) {
    const auto vorher = werkstatt::inhalt(a.alt);
    const auto v = pruefe_jetzt();
    ASSERT_EQ(::mount(nullptr, a.alt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    const auto u = uebertrage_jetzt(v);
    EXPECT_EQ(u.umbenannt, 0u);
    EXPECT_EQ(u.fehler, 3u);
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Ok).empty());
    EXPECT_EQ(fehler()["n.txt"], "Umbenennen: Read-only file system (os error 30)");
    EXPECT_EQ(fehler()["scan.pdf"], "Umbenennen: Read-only file system (os error 30)");
    EXPECT_TRUE(fehler()["Schon.pdf"].ends_with("Read-only file system (os error 30)")) << fehler()["Schon.pdf"];
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    EXPECT_EQ(gib_zurueck(u.protokoll).fehler, 0u);
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
}

TEST_F(Fuse, NamenInhaltUndZeitenBleibenWieSie) {
    // bindfs takes no rename flags and sets the modification time to now when the call leaves the
    // access time out.
    testhilfe::Bindfs fuse(a.wurzel / "Alt-unten", a.alt);
    if (!fuse.fehlt.empty()) GTEST_SKIP() << fuse.fehlt;
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    a.paar("Post/n.txt", "N", "Neu/Notiz.txt");
    const long long zeit = 1'600'000'000'123'456'789LL;
    for (const auto& name : {"Post/scan.pdf", "Post/Schon.pdf", "Post/n.txt"})
        archivpaar::setze_zeit_ns(fuse.unten / name, zeit);  // below the mount
    const auto vorher = werkstatt::inhalt(a.alt);
    const auto zeiten = werkstatt::zeiten(a.alt);
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    EXPECT_EQ(u.umbenannt, 3u);
    EXPECT_EQ(u.mit_schlagwoertern, 2u);
    EXPECT_EQ(werkstatt::zeiten(a.alt),
              (std::map<std::string, long long>{{"Post/Brief.pdf", zeit}, {"Post/Notiz.txt", zeit}, {"Post/Schon.pdf", zeit}}));
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{3, 0, 0, 0}));
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    EXPECT_EQ(werkstatt::zeiten(a.alt), zeiten);
}
