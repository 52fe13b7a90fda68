/*
 * Pins down the path helpers that the transfer builds on: containment, stems, relative paths,
 * joining, and the search for a name that is still free. The first and the middle tests work on
 * path text alone, while the searches and renames run in a fresh temporary folder with real files.
 * In the search, a name can be taken on disk, refused by the caller's test, or belong to the file
 * being renamed, and the cases show how these three interact. The rename tests then check that a
 * name found free is still not overwritten if it gets taken before the rename.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "hilfe/temp.h"
#include "uebertragen/pfade.h"

using namespace uebertragen;
using testhilfe::TempOrdner;
namespace fs = std::filesystem;

// The first argument is the path, the second the folder, and a folder contains itself. The
// comparison works on the written components: "/A/B" starts with "/" and "A" and so lies in "/A",
// while "AB" is one other component.
TEST(LiegtIn, VergleichtKomponenten) {
    struct Fall {
        const char* pfad;
        const char* ordner;
        bool erwartet;
    };
    const Fall faelle[] = {
        {"/A/B", "/A", true},
        {"/A", "/A/B", false},
        {"/AB", "/A", false},           // components, not text prefixes
        {"/A", "/A", true},
        {"/A/", "//A", true},           // trailing and doubled separators do not matter
        {"/A/./B", "/A/B", true},
        {"/a/B", "/A", false},          // case matters
        {"/A\\B", "/A", false},         // a backslash is part of the name
        {"/A/../B", "/A", true},        // ".." is not resolved
        {"./A/B", "./A", true},
        {"A/B", "./A", false},          // a leading "." stays
        {"A/B", "/A", false},
    };
    for (const auto& f : faelle) EXPECT_EQ(liegt_in(f.pfad, f.ordner), f.erwartet) << f.pfad << " in " << f.ordner;
}

// A dot at the very start begins no extension, so ".profil" stays whole, and "/", "." and ".."
// give an empty stem. An invalid byte becomes U+FFFD, so such a stem is valid text but no longer
// names the file on disk.
TEST(Dateistamm, LetzteKomponenteBisZumLetztenPunkt) {
    const std::pair<const char*, const char*> faelle[] = {
        {"/a/Brief.2024.pdf", "Brief.2024"}, {".profil", ".profil"}, {"Notiz.", "Notiz"},
        {"Scan", "Scan"},                    {"x.tar.gz", "x.tar"},  {"/", ""},
        {"a/..", ""},                        {".", ""},              {"/a/Akte.pdf/", "Akte"},
        {"/a/\xFF.pdf", "\uFFFD"},
    };
    for (const auto& [pfad, stamm] : faelle) EXPECT_EQ(dateistamm(pfad), stamm) << pfad;
}

TEST(FreierPfad, ZaehltHochBisFrei) {
    TempOrdner t;
    // An empty extension adds no dot, and an empty test leaves the decision to the disk. Numbers
    // start at 2.
    EXPECT_EQ(freier_pfad(t.pfad, "Akte", "", {}), t / "Akte");
    testhilfe::schreibe_datei(t / "Akte", "x");
    EXPECT_EQ(freier_pfad(t.pfad, "Akte", "", {}), t / "Akte (2)");

    testhilfe::schreibe_datei(t / "Brief.pdf", "x");
    std::vector<fs::path> gefragt;
    auto belegt = [&](const fs::path& p) {
        gefragt.push_back(p);
        return p.filename() == "Brief (2).pdf";
    };
    EXPECT_EQ(freier_pfad(t.pfad, "Brief", "pdf", belegt), t / "Brief (3).pdf");
    // Only candidates missing on disk are put to the caller's test.
    EXPECT_EQ(gefragt, (std::vector<fs::path>{t / "Brief (2).pdf", t / "Brief (3).pdf"}));
}

TEST(FreierPfad, HaengendeVerknuepfungIstBelegt) {
    TempOrdner t;
    // The link's target does not exist, so a check that follows links would call the name free,
    // and a plain rename would then replace the link.
    ASSERT_EQ(::symlink((t / "fehlt").c_str(), (t / "Brief.pdf").c_str()), 0);
    EXPECT_EQ(freier_pfad(t.pfad, "Brief", "pdf", {}), t / "Brief (2).pdf");
}

TEST(FreierPfad, EigenerPfadBlockiertSeinenNamenNicht) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "rechnung.pdf", "eigen");
    // A case-only rename: the new name is missing here, so it is free even for a caller that reserves it.
    auto alles_belegt = [](const fs::path&) { return true; };
    // The last argument is the file's present path. "Rechnung.pdf" differs from it by case alone,
    // which outweighs the refusal of the test.
    EXPECT_EQ(freier_pfad(t.pfad, "Rechnung", "pdf", alles_belegt, t / "rechnung.pdf"), t / "Rechnung.pdf");
    // Without the own path the file blocks itself and the search moves on to number 2.
    EXPECT_EQ(freier_pfad(t.pfad, "rechnung", "pdf", {}), t / "rechnung (2).pdf");
    EXPECT_EQ(freier_pfad(t.pfad, "rechnung", "pdf", {}, t / "rechnung.pdf"), t / "rechnung.pdf");

    // Its own current name stays its own even when a lower number is taken.
    testhilfe::schreibe_datei(t / "Akte.pdf", "andere");
    testhilfe::schreibe_datei(t / "Akte (2).pdf", "eigen");
    EXPECT_EQ(freier_pfad(t.pfad, "Akte", "pdf", {}, t / "Akte (2).pdf"), t / "Akte (2).pdf");
}

TEST(FreierPfad, GibtNieEineAndereVorhandeneDateiZurueck) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "rechnung.pdf", "eigen");
    testhilfe::schreibe_datei(t / "Rechnung.pdf", "fremd");
    // The case-only exception ends where the other spelling exists as an entry of its own.
    EXPECT_EQ(freier_pfad(t.pfad, "Rechnung", "pdf", {}, t / "rechnung.pdf"), t / "Rechnung (2).pdf");

    // A second hard link of the own file is another entry; the own name stays the own one.
    testhilfe::schreibe_datei(t / "brief.pdf", "eigen");
    // Both names share one inode, so identity by inode would take "Brief.pdf" for the own name.
    // POSIX rename between two links of one file does nothing and reports success, which would
    // leave the old name in place.
    fs::create_hard_link(t / "brief.pdf", t / "Brief.pdf");
    EXPECT_EQ(freier_pfad(t.pfad, "Brief", "pdf", {}, t / "brief.pdf"), t / "Brief (2).pdf");
    EXPECT_EQ(freier_pfad(t.pfad, "brief", "pdf", {}, t / "brief.pdf"), t / "brief.pdf");
    auto selbst = umbenennen_auf_freien_pfad(t / "brief.pdf", t.pfad, "brief", "pdf", {}, t / "brief.pdf");
    ASSERT_TRUE(selbst.ok()) << selbst.fehler();
    EXPECT_EQ(*selbst, t / "brief.pdf");
}

TEST(FreierPfad, ImDurchgangWieJedeSucheFuerSich) {
    // A pass that hands out names to many files of one folder: each search, going on from where the
    // last one stopped, gives what a search from the first name gives, own names below and above
    // that point and another stem in between included.
    TempOrdner t;
    for (const char* name : {"Akte.pdf", "Akte (2).pdf", "Akte (4).pdf", "akte (6).pdf", "Akte (7).pdf"})
        testhilfe::schreibe_datei(t / name, name);
    std::set<std::string> vergeben;
    // Reserved names are compared in lower case, so two names that differ by case alone collide.
    const Belegt belegt = [&](const fs::path& p) { return vergeben.count(gemein::klein(p.string())) > 0; };
    Namensvergabe vergabe;
    const std::pair<const char*, std::optional<fs::path>> suchen[] = {
        {"Akte", std::nullopt},           {"Akte", t / "Akte (4).pdf"}, {"Akte", std::nullopt},
        {"Brief", std::nullopt},          {"Akte", t / "Akte (2).pdf"}, {"Akte", t / "akte (6).pdf"},
        {"Akte", t / "scan.pdf"},         {"Akte", std::nullopt},       {"Akte", t / "Akte (7).pdf"},
    };
    std::vector<std::string> namen;
    for (const auto& [stamm, eigener] : suchen) {
        // Both searches must run before the result is reserved, or the second would find its own
        // answer taken. No file is created in this loop, so the set alone keeps a name from being
        // handed out twice.
        const fs::path fuer_sich = freier_pfad(t.pfad, stamm, "pdf", belegt, eigener);
        EXPECT_EQ(freier_pfad(vergabe, t.pfad, stamm, "pdf", belegt, eigener), fuer_sich) << (eigener ? *eigener : "");
        vergeben.insert(gemein::klein(fuer_sich.string()));
        namen.push_back(fuer_sich.filename().string());
    }
    // Numbers 1, 2, 4, 6 and 7 are on disk. The first search gives 3; the third passes 3
    // (reserved) and 4 (on disk) and gives 5. "akte (6).pdf" gets number 6 in the new case, and
    // "scan.pdf" passes 7 and gets 8.
    EXPECT_EQ(namen, (std::vector<std::string>{"Akte (3).pdf", "Akte (4).pdf", "Akte (5).pdf", "Brief.pdf", "Akte (2).pdf",
                                               "Akte (6).pdf", "Akte (8).pdf", "Akte (9).pdf", "Akte (7).pdf"}));
}

TEST(FreierPfad, AlleBelegt) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "Brief.pdf", "x");
    auto alles_belegt = [](const fs::path&) { return true; };
    // The search ends even when each candidate is refused, and says so with an empty optional.
    EXPECT_FALSE(suche_freien_pfad(t.pfad, "Brief", "pdf", alles_belegt).has_value());
    // The plain name, which exists: the caller's existence check refuses it.
    EXPECT_EQ(freier_pfad(t.pfad, "Brief", "pdf", alles_belegt), t / "Brief.pdf");
}

TEST(RelativerPfad, MitSchraegstrichen) {
    EXPECT_EQ(relativer_pfad("/Archiv", "/Archiv/Steuer/2023/Bescheid.pdf"), "Steuer/2023/Bescheid.pdf");
    EXPECT_EQ(relativer_pfad("/Archiv/", "/Archiv"), "");
    EXPECT_EQ(relativer_pfad("/Archiv", "/Archiv//Steuer/./a.pdf"), "Steuer/a.pdf");
    // A path outside the base comes back whole, so the result can be absolute.
    EXPECT_EQ(relativer_pfad("/Archiv", "/Andere/a.pdf"), "/Andere/a.pdf");
    EXPECT_EQ(relativer_pfad("/Archiv", "/Archiv/a\\b.pdf"), "a\\b.pdf");
    EXPECT_EQ(relativer_pfad("/Archiv", "/Archiv/\xFF.pdf"), "\uFFFD.pdf");
}

TEST(VerbindeRelativ, LeereStueckeOhneWirkung) {
    // The leading slash must not count: joining an absolute path with the "/" operator of
    // std::filesystem would discard "/Neu".
    EXPECT_EQ(verbinde_relativ("/Neu", "/Steuer//2023/a.pdf/"), fs::path("/Neu/Steuer/2023/a.pdf"));
    EXPECT_EQ(verbinde_relativ("/Neu", "Steuer/2023/a.pdf"), fs::path("/Neu/Steuer/2023/a.pdf"));
    EXPECT_EQ(verbinde_relativ("/Neu", ""), fs::path("/Neu"));
    EXPECT_EQ(relativer_pfad("/Neu", verbinde_relativ("/Neu", "a b/c.pdf")), "a b/c.pdf");
}

TEST(VerbindeRelativ, FuehrtNieAusDerBasisHeraus) {
    const fs::path p = verbinde_relativ("/Neu", "../../etc/./passwd");
    EXPECT_EQ(p, fs::path("/Neu/etc/passwd"));
    // liegt_in does not resolve "..", so it would also accept "/Neu/../../etc/passwd"; the
    // comparison above is what proves that the ".." pieces are dropped.
    EXPECT_TRUE(liegt_in(p, "/Neu"));
}

TEST(ErsetzenFehlgeschlagen, EntferntNebendateiUndMeldet) {
    TempOrdner t;
    const fs::path neben = t / "a.pdf.uebertrag";
    testhilfe::schreibe_datei(neben, "x");
    const std::error_code fehler(EACCES, std::system_category());
    EXPECT_EQ(ersetzen_fehlgeschlagen(neben, fehler), "ersetzen: Permission denied (os error 13)");
    EXPECT_FALSE(fs::exists(neben));

    einstellungen::ENGLISCH = true;
    // The side file is already gone here, and the message still reports the error passed in.
    EXPECT_EQ(ersetzen_fehlgeschlagen(neben, fehler), "replacing: Permission denied (os error 13)");
    // The language is a global that later tests in the same process would inherit.
    einstellungen::ENGLISCH = false;
}

TEST(UmbenennenAufFreienPfad, WeichtEinemInzwischenAngelegtenNamenAus) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "scan.pdf", "mein");
    testhilfe::schreibe_datei(t / "Brief.pdf", "alt");
    // Another process creates "Brief (2).pdf" right after it was found free.
    auto dazwischen = [&](const fs::path& p) {
        // Runs inside the search, between the look at the disk and the rename. Returning false
        // calls the name free although it now exists, so the rename itself has to refuse the
        // target and the search go on to 3.
        if (p.filename() == "Brief (2).pdf" && !fs::exists(p)) testhilfe::schreibe_datei(p, "fremd");
        return false;
    };
    auto neu = umbenennen_auf_freien_pfad(t / "scan.pdf", t.pfad, "Brief", "pdf", dazwischen);
    ASSERT_TRUE(neu.ok()) << neu.fehler();
    EXPECT_EQ(*neu, t / "Brief (3).pdf");
    EXPECT_EQ(testhilfe::lies_datei(t / "Brief (2).pdf"), "fremd");
    EXPECT_EQ(testhilfe::lies_datei(t / "Brief (3).pdf"), "mein");
    EXPECT_FALSE(fs::exists(t / "scan.pdf"));

    // A case-only rename of the file itself.
    auto gross = umbenennen_auf_freien_pfad(t / "Brief (3).pdf", t.pfad, "BRIEF (3)", "pdf", {}, t / "Brief (3).pdf");
    ASSERT_TRUE(gross.ok()) << gross.fehler();
    EXPECT_EQ(*gross, t / "BRIEF (3).pdf");

    auto alles_belegt = [](const fs::path&) { return true; };
    // No candidate is left, so the call fails with EEXIST and the source keeps its name.
    auto keiner = umbenennen_auf_freien_pfad(t / "BRIEF (3).pdf", t.pfad, "Brief", "pdf", alles_belegt);
    ASSERT_FALSE(keiner.ok());
    EXPECT_EQ(keiner.fehler(), "File exists (os error 17)");
    EXPECT_TRUE(fs::exists(t / "BRIEF (3).pdf"));
}
