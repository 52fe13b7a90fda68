/*
 * Checks the journal that remembers for each file of an archive what its analysis gave. The first
 * tests pin the JSON text, its reader and the file name; the others follow the cycle of loading,
 * entering and saving. trage_ein notes the key as unsaved, and speichere_journal merges the
 * unsaved entries into what is on disk at that moment rather than replacing the file. Damaged
 * files, failed saves and writers in other threads or another process are all tested against that
 * rule: no entry may be lost and no removed one may return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "archiv/journal.h"
#include "dateien/md5.h"
#include "einstellungen/datenordner.h"
#include "hilfe/temp.h"
#include "hilfe/ergebnis_bau.h"
#include "hilfe/zweite_instanz.h"

namespace {

namespace fs = std::filesystem;
using namespace archiv;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

analyse::Ergebnis ergebnis(const std::string& thema) { return testhilfe::ergebnis(thema, 2, "2024-01-02", "Z"); }

// An entry with a result, and below its counterpart with an error. Size 10 and time 100 are the
// defaults the tests for known files rely on.
Eintrag gelungen(const std::string& rel, std::uint64_t groesse = 10, std::int64_t zeit = 100) {
    return {rel, groesse, zeit, "0123456789abcdef0123456789abcdef", ergebnis("Strom"), std::nullopt};
}

Eintrag gescheitert(const std::string& rel, std::uint64_t groesse = 10, std::int64_t zeit = 100) {
    return {rel, groesse, zeit, "", std::nullopt, "nicht lesbar: kaputt"};
}

// Each test has a data folder of its own and an archive folder path that only names the journal.
class JournalTest : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    fs::path daten = tmp / "daten";
    fs::path archiv = tmp / "Archiv";

    // The journal path is derived from this variable, so it has to be set before any test loads or
    // saves.
    void SetUp() override { setenv("AKTENLOTSE_DATENORDNER", daten.c_str(), 1); }

    // Enters through trage_ein, so the entries count as unsaved. Writing to j.eintraege directly
    // skips that mark.
    Journal mit(std::vector<Eintrag> eintraege) {
        Journal j = lade_journal(archiv);
        for (auto& e : eintraege) trage_ein(j, std::move(e));
        return j;
    }
};

// The exact text is pinned because existing journals must stay readable. Keys are in byte order,
// so "B" comes before "a" and "Ä" (0xC3) last. The entries use the largest unsigned 64-bit size, a
// negative time and a missing page count, and reading the text back must give equal entries.
TEST_F(JournalTest, FileFormIsCompactOrderedAndEscapedAsSpecified) {
    Journal j;
    j.quelle = "/srv/Archiv";
    Eintrag ae = gelungen("\xc3\x84rger.pdf", 7, -5);
    Eintrag b = gescheitert("B/x.pdf");
    Eintrag a = gelungen("a/y\t\"z\".pdf", 18446744073709551615ull, 1700000000);
    a.ergebnis->seiten.reset();
    for (Eintrag* e : {&ae, &b, &a}) j.eintraege[e->rel] = *e;

    const std::string info =
        R"({"info":{"erkennbar":true,"datum":"2024-01-02","art":"Rechnung","thema":"Strom","absender":"Stadtwerke",)"
        R"("personen":[],"schlagwoerter":["Strom"],"zusammenfassung":"Z","sammelscan":false,"sicherheit":"hoch"},)"
        R"("weg":"Textebene","seiten":)";
    const std::string erwartet =
        R"({"quelle":"/srv/Archiv","eintraege":{)"
        R"("B/x.pdf":{"rel":"B/x.pdf","groesse":10,"geaendert":100,"md5":"","ergebnis":null,"fehler":"nicht lesbar: kaputt"},)"
        R"("a/y\t\"z\".pdf":{"rel":"a/y\t\"z\".pdf","groesse":18446744073709551615,"geaendert":1700000000,)"
        R"("md5":"0123456789abcdef0123456789abcdef","ergebnis":)" + info + R"(null},"fehler":null},)"
        "\"\xc3\x84rger.pdf\":{\"rel\":\"\xc3\x84rger.pdf\",\"groesse\":7,\"geaendert\":-5,"
        R"("md5":"0123456789abcdef0123456789abcdef","ergebnis":)" + info + R"(2},"fehler":null}}})";
    EXPECT_EQ(journal_text(j), erwartet);

    auto zurueck = lies_journal_text(erwartet);
    ASSERT_TRUE(zurueck) << zurueck.fehler();
    EXPECT_EQ(zurueck->quelle, j.quelle);
    EXPECT_EQ(zurueck->eintraege, j.eintraege);
}

// Members may come in any order, unknown ones are skipped, and a plain array works in place of an
// object. Missing or repeated members, text after the end and a byte order mark are refused.
TEST_F(JournalTest, ReaderAcceptsTheAllowedFormsAndRefusesEverythingElse) {
    // Result and error may be absent in the object form. The array form has no names to go by, so
    // all six values must be there; five are refused.
    const std::string e = R"({"rel":"a.pdf","groesse":1,"geaendert":-2,"md5":""})";
    struct Fall {
        std::string text;
        bool gut;
        std::size_t eintraege = 0;
    };
    // Numbers must be integers in range: 1.0 and 1e2 fail even though their value is whole, -1
    // fails as a size, and 9223372036854775808 is one more than a signed 64-bit time can hold. A
    // file key given twice is allowed and leaves one entry, unlike a repeated member such as
    // "rel".
    const std::vector<Fall> faelle = {
        {R"({"quelle":"q","eintraege":{}})", true},
        {" \n{ \"eintraege\" : {\"a.pdf\":" + e + "}, \"quelle\":\"q\", \"mehr\":[1,{\"x\":null}] }\r\n\t", true, 1},
        {R"(["q",{"a.pdf":["a.pdf",1,2,"",null,"f"]}])", true, 1},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","x":[],"groesse":1,"geaendert":2,"md5":"","ergebnis":null,"fehler":null}}})", true, 1},
        {R"({"quelle":"q","eintraege":{"a.pdf":)" + e + R"(,"a.pdf":)" + e + "}}", true, 1},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"anders.pdf","groesse":1,"geaendert":2,"md5":""}}})", true, 1},
        {R"({"eintraege":{}})", false},
        {R"({"quelle":"q"})", false},
        {R"({"quelle":"q","eintraege":{}} x)", false},
        {R"({"quelle":"q","eintraege":{}}})", false},
        {R"({"quelle":"q","quelle":"q","eintraege":{}})", false},
        {R"({"quelle":"q","eintraege":{},"eintraege":{}})", false},
        {R"({"quelle":"q","eintraege":[]})", false},
        {R"({"quelle":1,"eintraege":{}})", false},
        {R"(["q",{},1])", false},
        {"\xef\xbb\xbf{\"quelle\":\"q\",\"eintraege\":{}}", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":1.0,"geaendert":2,"md5":""}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":1e2,"geaendert":2,"md5":""}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":-1,"geaendert":2,"md5":""}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":1,"geaendert":9223372036854775808,"md5":""}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":1,"md5":""}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","rel":"a.pdf","groesse":1,"geaendert":2,"md5":""}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":["a.pdf",1,2,"",null]}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":1,"geaendert":2,"md5":"","ergebnis":{}}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"a.pdf","groesse":1,"geaendert":2,"md5":"","fehler":3}}})", false},
        {R"({"quelle":"q","eintraege":{"a.pdf":)" + e, false},
    };
    for (const Fall& f : faelle) {
        auto j = lies_journal_text(f.text);
        EXPECT_EQ(j.ok(), f.gut) << f.text;
        if (j && f.gut) {
            EXPECT_EQ(j->eintraege.size(), f.eintraege) << f.text;
        }
    }
    auto sechs = lies_journal_text(R"(["q",{"a.pdf":["a.pdf",1,-2,"m",null,"f"]}])");
    ASSERT_TRUE(sechs);
    EXPECT_EQ(sechs->eintraege.at("a.pdf"), (Eintrag{"a.pdf", 1, -2, "m", std::nullopt, "f"}));
    // Key and rel may differ; the reader keeps both as written and doesn't correct either.
    auto anders = lies_journal_text(R"({"quelle":"q","eintraege":{"a.pdf":{"rel":"b.pdf","groesse":1,"geaendert":2,"md5":""}}})");
    ASSERT_TRUE(anders);
    EXPECT_EQ(anders->eintraege.at("a.pdf").rel, "b.pdf");
}

// The name is the first 16 hex digits of the MD5 of the path text, so the same spelling finds the
// same journal every time. Asking for the path also creates the folder.
TEST_F(JournalTest, FileNameIsSixteenHexDigitsOfThePathAsItIs) {
    const fs::path p = journal_pfad("/x/Archiv");
    EXPECT_EQ(p.parent_path(), daten / "archiv");
    EXPECT_TRUE(fs::is_directory(daten / "archiv"));
    EXPECT_EQ(p.filename().string(), dateien::md5_text("/x/Archiv").substr(0, 16) + ".json");
    // Paths are case-sensitive here: two folders, two journals; a trailing "/" is another text.
    EXPECT_NE(journal_pfad("/x/Archiv"), journal_pfad("/x/archiv"));
    EXPECT_NE(journal_pfad("/x/Archiv"), journal_pfad("/x/Archiv/"));
    EXPECT_EQ(journal_pfad("/x/Archiv"), p);
}

TEST_F(JournalTest, MissingJournalIsEmptyAndTheFirstSaveCreatesFolderAndFile) {
    Journal j = lade_journal(archiv);
    EXPECT_EQ(j.quelle, archiv.string());
    EXPECT_TRUE(j.eintraege.empty());
    // Removes the folder after loading, so the save has to create it again by itself.
    fs::remove_all(daten);
    trage_ein(j, gelungen("a.pdf"));
    trage_ein(j, gescheitert("b.pdf"));
    auto ok = speichere_journal(j);
    ASSERT_TRUE(ok) << ok.fehler();
    EXPECT_FALSE(ok->beiseite);
    EXPECT_TRUE(j.ungesichert.empty());
    const fs::path datei = journal_pfad(archiv);
    EXPECT_EQ(lies_datei(datei), journal_text(j));
    // No temporary file may remain beside the journal after a successful save.
    EXPECT_FALSE(fs::exists(datei.string() + ".tmp"));
    EXPECT_EQ(lade_journal(archiv).eintraege, j.eintraege);
}

// A file is pending when it has no entry, when size or time differ, or when its entry has neither
// result nor error, as with leer.pdf. A recorded error counts as done, so such a file isn't tried
// again. Names are case-sensitive.
TEST_F(JournalTest, PendingAndKnownRules) {
    Journal j;
    j.eintraege["ok.pdf"] = gelungen("ok.pdf", 10, 100);
    j.eintraege["fehler.pdf"] = gescheitert("fehler.pdf", 10, 100);
    j.eintraege["leer.pdf"] = {"leer.pdf", 10, 100, "", std::nullopt, std::nullopt};
    struct Fall {
        std::string rel;
        std::uint64_t groesse;
        std::int64_t zeit;
        bool offen;
    };
    for (const Fall& f : std::vector<Fall>{{"ok.pdf", 10, 100, false},
                                           {"fehler.pdf", 10, 100, false},
                                           {"leer.pdf", 10, 100, true},
                                           {"ok.pdf", 10, 101, true},
                                           {"ok.pdf", 11, 100, true},
                                           {"OK.pdf", 10, 100, true},
                                           {"neu.pdf", 10, 100, true}}) {
        EXPECT_EQ(ist_offen(j, f.rel, f.groesse, f.zeit), f.offen) << f.rel << " " << f.groesse << " " << f.zeit;
        EXPECT_EQ(ist_bekannt(j, f.rel, f.groesse, f.zeit), !f.offen) << f.rel;
    }
    struct Datei {
        std::string rel;
        std::uint64_t groesse;
        std::int64_t geaendert;
    };
    std::mutex sperre;
    const std::vector<Datei> dateien = {{"neu.pdf", 1, 1}, {"ok.pdf", 10, 100}, {"leer.pdf", 10, 100}, {"x.pdf", 1, 1}};
    // The pending files keep the order of the list passed in, not that of the journal. The
    // optional last argument limits how many are returned.
    const auto offen = offene_dateien(dateien, sperre, j);
    ASSERT_EQ(offen.size(), 3u);
    EXPECT_EQ(offen[0].rel, "neu.pdf");
    EXPECT_EQ(offen[1].rel, "leer.pdf");
    EXPECT_EQ(offene_dateien(dateien, sperre, j, 2).size(), 2u);

    // The query looks at the entry's rel, not at its key.
    j.eintraege["schluessel.pdf"] = gelungen("anders.pdf");
    // Found entries follow the key order of the map: ok.pdf, then the one stored under
    // schluessel.pdf, whose rel is anders.pdf.
    const auto im_bestand = eintraege_im_bestand(j, {"anders.pdf", "ok.pdf", "schluessel.pdf"});
    ASSERT_EQ(im_bestand.size(), 2u);
    EXPECT_EQ(im_bestand[0].rel, "ok.pdf");
    EXPECT_EQ(im_bestand[1].rel, "anders.pdf");
}

// Loading a damaged journal gives an empty one that still knows its folder, and the save reports
// where the damaged file went. Both texts are well-formed at the start but break a rule: the first
// lacks "quelle", the second has text after the end.
TEST_F(JournalTest, DamagedJournalIsSetAsideNeverOverAnEarlierOneAndTheNextSaveStartsAfresh) {
    const fs::path datei = journal_pfad(archiv);
    for (const std::string& kaputt : {std::string(R"({"eintraege":{}})"), std::string(R"({"quelle":"q","eintraege":{}} x)")}) {
        schreibe_datei(datei, kaputt);
        Journal j = lade_journal(archiv);
        EXPECT_TRUE(j.eintraege.empty());
        EXPECT_EQ(j.quelle, archiv.string());
        trage_ein(j, gelungen("a.pdf"));
        auto ok = speichere_journal(j);
        ASSERT_TRUE(ok) << ok.fehler();
        ASSERT_TRUE(ok->beiseite);
        EXPECT_EQ(lies_datei(*ok->beiseite), kaputt);
        EXPECT_EQ(lade_journal(archiv).eintraege.size(), 1u);
    }
    // The second damaged file gets a number instead of replacing the first, whose content is
    // checked to be intact.
    EXPECT_TRUE(fs::exists(datei.string() + ".defekt"));
    EXPECT_TRUE(fs::exists(datei.string() + ".defekt.2"));
    EXPECT_EQ(lies_datei(datei.string() + ".defekt"), R"({"eintraege":{}})");

    // A journal damaged after it was loaded is kept as well.
    Journal j = lade_journal(archiv);
    schreibe_datei(datei, "{");
    // Only b.pdf is unsaved here, but the file on disk can no longer supply a.pdf. The save must
    // therefore write the entries held in memory too, which gives 2.
    trage_ein(j, gelungen("b.pdf"));
    auto ok = speichere_journal(j);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ok->beiseite);
    EXPECT_EQ(ok->beiseite->filename().string(), datei.filename().string() + ".defekt.3");
    EXPECT_EQ(lade_journal(archiv).eintraege.size(), 2u);
}

TEST_F(JournalTest, FailedSaveKeepsTheJournalAndTheNextSaveWritesEverything) {
    Journal j = mit({gelungen("a.pdf")});
    fs::remove_all(daten / "archiv");
    // With a plain file of that name the folder can't be created, so the save fails reliably,
    // whatever rights the test runs with.
    schreibe_datei(daten / "archiv", "a file where the folder belongs");
    auto ok = speichere_journal(j);
    EXPECT_FALSE(ok);
    EXPECT_EQ(j.eintraege.size(), 1u);
    // The mark stays after a failure; that is how a.pdf reaches the disk together with b.pdf at
    // the next save.
    EXPECT_EQ(j.ungesichert, std::set<std::string>{"a.pdf"});
    fs::remove(daten / "archiv");
    trage_ein(j, gelungen("b.pdf"));
    ASSERT_TRUE(speichere_journal(j));
    EXPECT_EQ(lade_journal(archiv).eintraege.size(), 2u);
}

// The job still holds x.pdf in memory when another run has renamed it. Its next save must add
// z.pdf without bringing x.pdf back, which works because x.pdf is no longer marked as unsaved.
TEST_F(JournalTest, TwoWritersKeepEachOthersEntries) {
    Journal auftrag = mit({gelungen("x.pdf"), gelungen("y.pdf")});
    ASSERT_TRUE(speichere_journal(auftrag));
    // A transfer run renames x.pdf meanwhile and moves its entry.
    auto verschoben = aendere_journal(archiv, [](Journal& j) {
        // Must be a copy: removing the entry would leave a reference dangling.
        Eintrag e = j.eintraege.at("x.pdf");
        entferne_eintrag(j, "x.pdf");
        e.rel = "2024 Brief.pdf";
        trage_ein(j, e);
    });
    ASSERT_TRUE(verschoben) << verschoben.fehler();
    trage_ein(auftrag, gelungen("z.pdf"));
    ASSERT_TRUE(speichere_journal(auftrag));
    std::vector<std::string> schluessel;
    for (const auto& [k, e] : lade_journal(archiv).eintraege) schluessel.push_back(k);
    EXPECT_EQ(schluessel, (std::vector<std::string>{"2024 Brief.pdf", "y.pdf", "z.pdf"}));
    // The job's own copy follows the file.
    EXPECT_TRUE(auftrag.eintraege.contains("2024 Brief.pdf"));
    EXPECT_FALSE(auftrag.eintraege.contains("x.pdf"));

    // A journal not loaded from the file adds its entries to what is there.
    Journal neu;
    neu.quelle = archiv.string();
    neu.eintraege["w.pdf"] = gelungen("w.pdf");
    ASSERT_TRUE(speichere_journal(neu));
    EXPECT_EQ(lade_journal(archiv).eintraege.size(), 4u);
}

// Each thread has its own journal object and its own mutex, so nothing in the test keeps the
// threads apart. Guarding the shared file is left to speichere_journal. 4 × 60 entries must
// remain.
TEST_F(JournalTest, ConcurrentWritersOfOneJournalLoseNothing) {
    constexpr int FAEDEN = 4, JE = 60;
    std::vector<std::thread> faeden;
    for (int f = 0; f < FAEDEN; ++f)
        faeden.emplace_back([&, f] {
            std::mutex sperre;
            Journal j = lade_journal(archiv);
            for (int i = 0; i < JE; ++i) {
                {
                    // The block ends before the save, because speichere_journal gets the same
                    // mutex and a std::mutex can't be locked twice by one thread.
                    std::lock_guard<std::mutex> g(sperre);
                    trage_ein(j, gelungen("f" + std::to_string(f) + "/" + std::to_string(i) + ".pdf"));
                }
                // Saves at i = 0, 7, up to 56, so entries pile up between saves; the last three
                // wait for the final save.
                if (i % 7 == 0) (void)speichere_journal(j, &sperre);
            }
            ASSERT_TRUE(speichere_journal(j, &sperre));
        });
    for (auto& t : faeden) t.join();
    EXPECT_EQ(lade_journal(archiv).eintraege.size(), static_cast<std::size_t>(FAEDEN * JE));
}

TEST_F(JournalTest, AWriterInAnotherProcessLosesNothingAndSpoilsNoSave) {
    // A second instance of the program, say a transfer run, moves entries while this one saves.
    constexpr int JE = 150;
    // Success is returned as a value, since a failed expectation in another process would not
    // reach this one's test result.
    const auto fremd = [&] {
        bool gut = true;
        for (int i = 0; i < JE; ++i)
            gut = aendere_journal(archiv, [&](Journal& j) { trage_ein(j, gescheitert("fremd/" + std::to_string(i))); }) && gut;
        return gut;
    };
    const auto eigen = [&] {
        // Loaded once and saved 150 times, so this copy is soon behind the other process's entries
        // and each save has to take them in from the file.
        Journal j = lade_journal(archiv);
        bool gut = true;
        for (int i = 0; i < JE; ++i) {
            trage_ein(j, gelungen("eigen/" + std::to_string(i)));
            gut = speichere_journal(j).ok() && gut;
        }
        return gut;
    };
    EXPECT_TRUE(testhilfe::zugleich_in_zwei_prozessen(fremd, eigen));
    EXPECT_EQ(lade_journal(archiv).eintraege.size(), static_cast<std::size_t>(2 * JE));
}

}  // namespace
