#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "archiv/bestand.h"
#include "archiv/journal.h"
#include "hilfe/rechte.h"
#include "hilfe/temp.h"

namespace {

namespace fs = std::filesystem;
using namespace archiv;
using testhilfe::schreibe_datei;

// Sets access and modification time alike. Nanoseconds count forward from the second even before
// 1970, so -1 s with 500000000 ns means half a second before the epoch.
void setze_zeit(const fs::path& p, std::int64_t sekunden, long nanosekunden = 0) {
    const struct timespec zeiten[2] = {{static_cast<time_t>(sekunden), nanosekunden},
                                       {static_cast<time_t>(sekunden), nanosekunden}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), zeiten, 0), 0);
}

std::vector<std::string> rels(const std::vector<BestandDatei>& dateien) {
    std::vector<std::string> aus;
    for (const auto& d : dateien) aus.push_back(d.rel);
    return aus;
}

class BestandTest : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    fs::path archiv = tmp / "Archiv";

    void SetUp() override { setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1); }
};

// The order goes by path component, not by the whole string: folder "a" comes before "a b",
// although a blank (0x20) sorts before "/" (0x2F). Capitals come first, hence "B.pdf" at the top.
// Six of the eleven files remain, at 6 bytes each, which gives the 36 bytes.
TEST_F(BestandTest, ListsRegularFilesInPathOrderWithoutHiddenAndSystemFiles) {
    for (const char* name : {"a b/x.pdf", "a/z.pdf", "a/sub/y.pdf", "B.pdf", "a.pdf", "Thumbs.db", "Desktop.ini",
                             ".git/config", ".versteckt.pdf", "~$Brief.docx", "roh\\name.pdf"})
        schreibe_datei(archiv / name, "inhalt");
    const Bestand b = nimm_bestand_auf(archiv, {});
    EXPECT_EQ(rels(b.dateien), (std::vector<std::string>{"B.pdf", "a/sub/y.pdf", "a/z.pdf", "a b/x.pdf", "a.pdf",
                                                         "roh\\name.pdf"}));
    EXPECT_EQ(b.dateien[1].pfad, archiv / "a/sub/y.pdf");
    EXPECT_EQ(b.dateien[1].groesse, 6u);
    EXPECT_EQ(b.bytes, 36u);
    EXPECT_TRUE(b.ausgeschlossen.empty());
    // A trailing "/" on the folder gives the same relative paths.
    EXPECT_EQ(rels(nimm_bestand_auf(archiv.string() + "/", {}).dateien), rels(b.dateien));
    EXPECT_EQ(nimm_bestand_auf(tmp / "fehlt", {}), Bestand{});
}

// Slashes at either end of an exclusion are ignored, and one that is empty after that excludes
// nothing. "/Alt/2019/" covers "ALT/2019/y/z.pdf" but neither "Alt/2019.pdf" nor "Alt/20190", and
// "Steuer" leaves "Steuererklärung.pdf" alone. Ignoring case extends to umlauts. The byte total
// counts just the three files that remain, 3 × 5.
TEST_F(BestandTest, ExcludedSubfoldersMatchWholeComponentsInAnyCase) {
    for (const char* name : {"alt/2019/x.pdf", "ALT/2019/y/z.pdf", "Alt/2019.pdf", "Alt/20190/x.pdf", "steuer/2020/a.pdf",
                             "Steuererkl\xc3\xa4rung.pdf", "\xc3\x84rger/brief.pdf"})
        schreibe_datei(archiv / name, "12345");
    const Bestand b = nimm_bestand_auf(archiv, {"", "/", "/Alt/2019/", "Steuer", "\xc3\xa4RGER"});
    std::vector<std::string> ausgeschlossen = rels(b.ausgeschlossen);
    std::sort(ausgeschlossen.begin(), ausgeschlossen.end());
    EXPECT_EQ(ausgeschlossen, (std::vector<std::string>{"ALT/2019/y/z.pdf", "alt/2019/x.pdf", "steuer/2020/a.pdf",
                                                        "\xc3\x84rger/brief.pdf"}));
    std::vector<std::string> bleiben = rels(b.dateien);
    std::sort(bleiben.begin(), bleiben.end());
    EXPECT_EQ(bleiben, (std::vector<std::string>{"Alt/2019.pdf", "Alt/20190/x.pdf", "Steuererkl\xc3\xa4rung.pdf"}));
    EXPECT_EQ(b.bytes, 15u);
    EXPECT_EQ(nimm_bestand_auf(archiv, {"", "/", "//"}).ausgeschlossen.size(), 0u);
}

// A recorded error makes a file known just as a result does. geaendert.pdf misses by one second
// (999 against 1000), and alt/bekannt.pdf matches but is excluded, so 2 are known and the bytes
// are 1 + 2 + 3.
TEST_F(BestandTest, CountsKnownFilesByTheJournalAndNeverTheExcludedOnes) {
    schreibe_datei(archiv / "bekannt.pdf", "a");
    schreibe_datei(archiv / "fehler.pdf", "bb");
    schreibe_datei(archiv / "geaendert.pdf", "ccc");
    schreibe_datei(archiv / "alt/bekannt.pdf", "dddd");
    for (const char* n : {"bekannt.pdf", "fehler.pdf", "geaendert.pdf", "alt/bekannt.pdf"}) setze_zeit(archiv / n, 1000);
    Journal j = lade_journal(archiv);
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    trage_ein(j, {"bekannt.pdf", 1, 1000, "", e, std::nullopt});
    trage_ein(j, {"fehler.pdf", 2, 1000, "", std::nullopt, "kaputt"});
    trage_ein(j, {"geaendert.pdf", 3, 999, "", e, std::nullopt});
    trage_ein(j, {"alt/bekannt.pdf", 4, 1000, "", e, std::nullopt});
    // Must come before the folder is taken in, which is given no journal and so depends on the
    // saved one.
    ASSERT_TRUE(speichere_journal(j));

    const Bestand b = nimm_bestand_auf(archiv, {"alt"});
    EXPECT_EQ(b.dateien.size(), 3u);
    EXPECT_EQ(b.ausgeschlossen.size(), 1u);
    EXPECT_EQ(b.bekannt, 2u);
    EXPECT_EQ(b.bytes, 6u);
}

// Rounding toward zero would turn -0.5 s into 0; the expected value is -1.
TEST_F(BestandTest, ModificationTimesAreWholeSecondsRoundedDown) {
    struct Fall {
        std::int64_t sekunden;
        long nano;
        std::int64_t erwartet;
    };
    int n = 0;
    for (const Fall& f : std::vector<Fall>{{-1, 500000000, -1}, {-2, 999999999, -2}, {0, 0, 0}, {1700000000, 999999999, 1700000000}}) {
        const fs::path p = archiv / ("f" + std::to_string(n++) + ".pdf");
        schreibe_datei(p, "x");
        setze_zeit(p, f.sekunden, f.nano);
        std::uint64_t groesse = 0;
        // Starts at a value no case expects, so a time that was never written can't pass.
        std::int64_t geaendert = 7;
        ASSERT_TRUE(lies_dateiangaben(p, groesse, geaendert));
        EXPECT_EQ(geaendert, f.erwartet) << f.sekunden << "." << f.nano;
    }
    std::uint64_t g = 0;
    std::int64_t z = 0;
    EXPECT_FALSE(lies_dateiangaben(archiv / "fehlt.pdf", g, z));
}

// The bytes 0xFF and 0xFE never occur in UTF-8. Replacing them with a substitute character would
// give both files the same relative path and thus one journal key, so they are listed by their raw
// path and left out of the byte total.
TEST_F(BestandTest, NamesThatAreNotUtf8AreReportedNotMergedOntoOneKey) {
    schreibe_datei(archiv / "x\xff.pdf", "1");
    schreibe_datei(archiv / "x\xfe.pdf", "2");
    schreibe_datei(archiv / "gut.pdf", "3");
    const Bestand b = nimm_bestand_auf(archiv, {});
    EXPECT_EQ(rels(b.dateien), std::vector<std::string>{"gut.pdf"});
    EXPECT_EQ(b.ungueltige_namen, (std::vector<fs::path>{archiv / "x\xfe.pdf", archiv / "x\xff.pdf"}));
    EXPECT_EQ(b.bytes, 1u);
}

}  // namespace

namespace dateien {
void PrintTo(const Ausgelassen& a, std::ostream* os) {
    *os << "{" << a.pfad << ", " << static_cast<int>(a.grund) << ", " << a.fehler << "}";
}
}  // namespace dateien

namespace {

using dateien::Ausgelassen;
using dateien::Auslassung;

// Makes `ebenen` nested folders of 44-byte names below `basis` through descriptors, each holding
// a.pdf, so the deepest lie beyond the longest path the system takes; the path of every level.
std::vector<fs::path> tiefer_baum(const fs::path& basis, int ebenen) {
    std::vector<fs::path> pfade;
    const std::string name(44, 'o');
    fs::create_directories(basis);
    int fd = ::open(basis.c_str(), O_RDONLY | O_DIRECTORY);
    fs::path pfad = basis;
    for (int i = 0; i < ebenen && fd >= 0; ++i) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int innen = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = innen;
        const int datei = ::openat(fd, "a.pdf", O_WRONLY | O_CREAT, 0644);
        ::close(datei);
        pfad /= name;
        pfade.push_back(pfad);
    }
    ::close(fd);
    return pfade;
}

// Cuts a deep tree in two (moving its middle level up beside it), so that removing it takes no
// path beyond the system's limit.
void kuerze(const std::vector<fs::path>& ebenen, const fs::path& wohin) {
    fs::rename(ebenen[ebenen.size() / 2], wohin);
}

}  // namespace

TEST_F(BestandTest, NoLinkIsTakenAndEachIsNamedByWhereItLeads) {
    schreibe_datei(tmp / "Woanders/Privat/geheim.pdf", "geheim");
    schreibe_datei(tmp / "Woanders/brief.pdf", "fremd");
    for (const char* name : {"Unter/a.pdf", "Zweiter/b.pdf", "echt.pdf"}) schreibe_datei(archiv / name, "eigen");
    fs::create_directory_symlink(tmp / "Woanders", archiv / "Extern");
    fs::create_directory_symlink(archiv / "Unter", archiv / "Innen");
    fs::create_symlink(tmp / "Woanders/brief.pdf", archiv / "Zweiter/fremd.pdf");
    fs::create_symlink("../Unter/a.pdf", archiv / "Zweiter/kurz.pdf");
    fs::create_symlink("/dev/null/aktenlotse-umbenennung-1-1", archiv / "Platzhalter.pdf");  // a rename's placeholder

    const Bestand b = nimm_bestand_auf(archiv, {});
    // A link to a file of the archive would bring that file in twice, once under a name of its own.
    EXPECT_EQ(rels(b.dateien), (std::vector<std::string>{"Unter/a.pdf", "Zweiter/b.pdf", "echt.pdf"}));
    EXPECT_EQ(b.bytes, 15u);
    EXPECT_EQ(b.nicht_erfasst, (std::vector<Ausgelassen>{{archiv / "Extern", Auslassung::Ordnerverweis, 0},
                                                         {archiv / "Innen", Auslassung::Ordnerverweis, 0},
                                                         {archiv / "Zweiter/fremd.pdf", Auslassung::VerweisNachAussen, 0},
                                                         {archiv / "Zweiter/kurz.pdf", Auslassung::Dateiverweis, 0}}));
    // The archive folder reached through a link of its own is judged by where it really is.
    fs::create_directory_symlink(archiv, tmp / "Zugang");
    EXPECT_EQ(rels(nimm_bestand_auf(tmp / "Zugang", {}).dateien), rels(b.dateien));
}

TEST_F(BestandTest, WhatCannotBeReadIsNamedWithItsReason) {
    // Folders beyond the longest path: the first of them is named, the files above it are listed
    // (or named, where a file's own path is the one that is too long).
    const auto ebenen = tiefer_baum(archiv / "Tief", 100);
    schreibe_datei(archiv / "oben.pdf", "x");
    Bestand b = nimm_bestand_auf(archiv, {});
    std::size_t gelistet = 0;
    for (const auto& d : b.dateien) gelistet += d.rel.starts_with("Tief/");
    std::vector<Ausgelassen> ordner, zu_lang;
    for (const auto& a : b.nicht_erfasst) {
        (a.grund == Auslassung::OrdnerNichtLesbar ? ordner : zu_lang).push_back(a);
        EXPECT_EQ(a.fehler, ENAMETOOLONG);
    }
    ASSERT_EQ(ordner.size(), 1u);
    EXPECT_GE(ordner[0].pfad.native().size(), 4096u);
    const std::size_t tiefe = std::find(ebenen.begin(), ebenen.end(), ordner[0].pfad) - ebenen.begin();
    ASSERT_LT(tiefe, ebenen.size());
    EXPECT_EQ(gelistet + zu_lang.size(), tiefe);  // one a.pdf on every level above it
    EXPECT_LE(zu_lang.size(), 1u);
    kuerze(ebenen, tmp / "Rest");
    fs::remove_all(archiv / "Tief");

    // A folder without read permission, and one that can be listed but not entered.
    schreibe_datei(archiv / "Gesperrt/a.pdf", "x");
    schreibe_datei(archiv / "Nur lesen/b.pdf", "x");
    schreibe_datei(archiv / "Nur lesen/Unter/c.pdf", "x");
    fs::permissions(archiv / "Gesperrt", fs::perms::none);
    fs::permissions(archiv / "Nur lesen", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        testhilfe::OhneUmgehungDerRechte wie_der_eigentuemer;
        b = nimm_bestand_auf(archiv, {});
    }
    EXPECT_EQ(rels(b.dateien), std::vector<std::string>{"oben.pdf"});
    EXPECT_EQ(b.nicht_erfasst, (std::vector<Ausgelassen>{{archiv / "Gesperrt", Auslassung::OrdnerNichtLesbar, EACCES},
                                                         {archiv / "Nur lesen/Unter", Auslassung::OrdnerNichtLesbar, EACCES},
                                                         {archiv / "Nur lesen/b.pdf", Auslassung::DateiNichtLesbar, EACCES}}));
}

TEST_F(BestandTest, NothingInAnExcludedFolderIsNamed) {
    // Inside the excluded folder Privat: a folder that cannot be entered, links of every kind, a name
    // that is no UTF-8. Beside it a link out of the archive that is excluded itself, and one that is not.
    schreibe_datei(tmp / "Woanders/brief.pdf", "fremd");
    schreibe_datei(archiv / "Privat/Gesperrt/a.pdf", "x");
    schreibe_datei(archiv / "Privat/offen.pdf", "x");
    schreibe_datei(archiv / "Privat/Latin-\xe4.pdf", "x");
    schreibe_datei(archiv / "Gesperrt/b.pdf", "x");
    schreibe_datei(archiv / "oben.pdf", "x");
    fs::create_directory_symlink(tmp / "Woanders", archiv / "Privat/Extern");
    fs::create_symlink(tmp / "Woanders/brief.pdf", archiv / "Privat/fremd.pdf");
    fs::create_symlink("offen.pdf", archiv / "Privat/kurz.pdf");
    fs::create_directory_symlink(tmp / "Woanders", archiv / "Draussen");
    fs::create_directory_symlink(tmp / "Woanders", archiv / "Auch draussen");
    fs::permissions(archiv / "Privat/Gesperrt", fs::perms::none);
    fs::permissions(archiv / "Gesperrt", fs::perms::none);
    testhilfe::OhneUmgehungDerRechte wie_der_eigentuemer;

    const Bestand ohne = nimm_bestand_auf(archiv, {});
    EXPECT_EQ(ohne.nicht_erfasst.size(), 7u);
    EXPECT_EQ(ohne.ungueltige_namen.size(), 1u);
    // The exclusion is compared as every exclusion is: in any case, "/" at its ends dropped.
    for (const std::vector<std::string>& ausgeschlossen :
         {std::vector<std::string>{"Privat", "Draussen"}, std::vector<std::string>{"/privat/", "DRAUSSEN"}}) {
        const Bestand b = nimm_bestand_auf(archiv, ausgeschlossen);
        EXPECT_EQ(b.nicht_erfasst, (std::vector<Ausgelassen>{{archiv / "Auch draussen", Auslassung::Ordnerverweis, 0},
                                                             {archiv / "Gesperrt", Auslassung::OrdnerNichtLesbar, EACCES}}))
            << ausgeschlossen[0];
        EXPECT_TRUE(b.ungueltige_namen.empty());
        EXPECT_EQ(rels(b.ausgeschlossen), std::vector<std::string>{"Privat/offen.pdf"});
        EXPECT_EQ(rels(b.dateien), std::vector<std::string>{"oben.pdf"});
    }
    // A folder that cannot be entered is silenced by excluding it or a folder above it.
    EXPECT_EQ(nimm_bestand_auf(archiv, {"Privat/Gesperrt", "Gesperrt"}).nicht_erfasst.size(), 5u);
}
