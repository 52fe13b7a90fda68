/*
 * Exercises the store of analysis results kept in the global GEDAECHTNIS and in gedaechtnis.json:
 * when it is saved, how it is read back, what becomes of an unusable file and how saves at the
 * same moment behave. Most tests go through merke_ergebnis, suche_ergebnis and
 * sichere_gedaechtnis; ziehe_ab and schreibe_ab are called directly where taking a text and
 * writing it must be told apart. The store is shared by the whole process, so the fixture empties
 * it before each test and points the data folder at a temporary one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "analyse/gedaechtnis.h"
#include "analyse/records_json.h"
#include "hilfe/temp.h"
#include "hilfe/zweite_instanz.h"

namespace {

using namespace analyse;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

Ergebnis ergebnis(const std::string& thema) {
    Ergebnis e;
    e.info.erkennbar = true;
    e.info.thema = thema;
    e.weg = "Textebene";
    return e;
}

// Pads the number to 32 hex digits, the length of an MD5 text: 26 gives thirty zeros and "1a". The
// buffer of 40 leaves room for the terminating zero.
std::string schluessel(int i) {
    char puffer[40];
    std::snprintf(puffer, sizeof puffer, "%032x", i);
    return puffer;
}

// Each test starts a fresh run with a data folder of its own.
class GedaechtnisTest : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    // Built from tmp, as datei is from daten, so the three must stay declared in this order.
    std::filesystem::path daten = tmp / "daten";
    std::filesystem::path datei = daten / "gedaechtnis.json";

    void SetUp() override {
        setenv("AKTENLOTSE_DATENORDNER", daten.c_str(), 1);
        std::lock_guard<std::mutex> sperre(GEDAECHTNIS.sperre);
        GEDAECHTNIS.eintraege.clear();
        GEDAECHTNIS.ungespeichert = 0;
        // With geladen false the next lookup reads the file again.
        GEDAECHTNIS.geladen = false;
        GEDAECHTNIS.beiseite_legen = false;
    }

    // Text that does not parse or is no object gives SIZE_MAX, so a broken file fails a comparison
    // with an expected count instead of passing as an empty one.
    static std::size_t eintraege_in(const std::string& text) {
        auto w = jsonwert::parse(text);
        return w && w->art == jsonwert::Art::Objekt ? w->glieder.size() : SIZE_MAX;
    }
};

TEST_F(GedaechtnisTest, SavesEveryTwentyFifthStoreAndAtTheEndOfAJob) {
    EXPECT_EQ(suche_ergebnis(schluessel(0)), std::nullopt);
    for (int i = 0; i < 24; ++i) merke_ergebnis(schluessel(i), ergebnis("t" + std::to_string(i)));
    EXPECT_FALSE(std::filesystem::exists(datei));
    // The first 24 stores stay in memory; this one, the 25th, triggers the save by itself.
    merke_ergebnis(schluessel(24), ergebnis("t24"));
    EXPECT_EQ(eintraege_in(lies_datei(datei)), 25u);
    EXPECT_FALSE(std::filesystem::exists(daten / "gedaechtnis.json.tmp"));

    merke_ergebnis(schluessel(25), ergebnis("t25"));
    sichere_gedaechtnis();
    EXPECT_EQ(eintraege_in(lies_datei(datei)), 26u);

    // A new run reads what the last one wrote.
    GEDAECHTNIS.geladen = false;
    // The map has to be emptied too, otherwise the lookup would succeed from memory and prove
    // nothing about the file.
    GEDAECHTNIS.eintraege.clear();
    EXPECT_EQ(suche_ergebnis(schluessel(7)), ergebnis("t7"));
}

TEST_F(GedaechtnisTest, IgnoresUnrecognisedResultsAndEmptyKeys) {
    Ergebnis nicht = ergebnis("x");
    nicht.info.erkennbar = false;
    merke_ergebnis(schluessel(1), nicht);
    merke_ergebnis("", ergebnis("x"));
    // Both stores above were turned down before the file was even loaded.
    EXPECT_FALSE(GEDAECHTNIS.geladen);
    EXPECT_EQ(GEDAECHTNIS.ungespeichert, 0u);
    merke_ergebnis(schluessel(1), ergebnis("alt"));
    merke_ergebnis(schluessel(1), ergebnis("neu"));
    EXPECT_EQ(suche_ergebnis(schluessel(1)), ergebnis("neu"));
    // The counter counts stores, not entries: two stores under one key leave one entry but two
    // unsaved changes.
    EXPECT_EQ(GEDAECHTNIS.ungespeichert, 2u);
}

TEST_F(GedaechtnisTest, FileFormAndLaterDuplicateWins) {
    std::map<std::string, Ergebnis> leer;
    EXPECT_EQ(gedaechtnis_text(leer), "{}");
    std::string eins, zwei;
    schreibe_json(ergebnis("eins"), eins);
    schreibe_json(ergebnis("zwei"), zwei);
    schreibe_datei(datei, " {\"k\":" + eins + ",\"k\":" + zwei + "}\n");
    EXPECT_EQ(suche_ergebnis("k"), ergebnis("zwei"));
    EXPECT_EQ(gedaechtnis_text(GEDAECHTNIS.eintraege), "{\"k\":" + zwei + "}");
}

TEST_F(GedaechtnisTest, UntouchedMemoryWritesNothing) {
    schreibe_datei(datei, "{}");
    // With nothing stored there is nothing to save, so the call returns without loading the file.
    sichere_gedaechtnis();
    EXPECT_FALSE(GEDAECHTNIS.geladen);
    EXPECT_EQ(suche_ergebnis("k"), std::nullopt);
    EXPECT_TRUE(GEDAECHTNIS.geladen);
    sichere_gedaechtnis();
    EXPECT_EQ(lies_datei(datei), "{}");
}

TEST_F(GedaechtnisTest, UnusableFileIsKeptAsideBeforeTheNextSave) {
    std::string gut;
    schreibe_json(ergebnis("gut"), gut);
    // Covers a wrong outermost type, a bad entry beside a good one, text after the end (also
    // behind a zero byte), a file cut in half, a key that is not UTF-8, and nesting deep enough to
    // exhaust the stack of a parser that recurses without a limit.
    const std::string faelle[] = {
        "[]",
        "\"{}\"",
        "{\"a\":" + gut + ",\"b\":{\"info\":1}}",
        "{\"a\":" + gut + "} x",
        "{\"a\":" + gut + "}" + std::string(1, '\0') + "x",
        "{\"a\":" + gut.substr(0, gut.size() / 2),
        "{\"a\xff\":" + gut + "}",
        std::string(300000, '{'),
    };
    for (const std::string& inhalt : faelle) {
        // All cases run inside one test, so the store and the folder must be reset by hand; a
        // ".defekt.2" left by the previous case would change the name chosen for the next.
        SetUp();
        std::filesystem::remove_all(daten);
        schreibe_datei(datei, inhalt);
        schreibe_datei(daten / "gedaechtnis.json.defekt", "aelter");
        // Several cases hold a good entry "a", yet it is not found: a file is taken whole or not
        // at all.
        EXPECT_EQ(suche_ergebnis("a"), std::nullopt);
        EXPECT_TRUE(GEDAECHTNIS.eintraege.empty());
        merke_ergebnis("neu", ergebnis("neu"));
        sichere_gedaechtnis();
        EXPECT_EQ(lies_datei(daten / "gedaechtnis.json.defekt"), "aelter");
        EXPECT_EQ(lies_datei(daten / "gedaechtnis.json.defekt.2"), inhalt);
        EXPECT_EQ(eintraege_in(lies_datei(datei)), 1u);
    }
}

TEST_F(GedaechtnisTest, FailedSaveKeepsEntriesForLookupAndTheNextSave) {
    // A plain file where a parent folder is needed makes every save fail, even for root, whom
    // permissions would not stop.
    schreibe_datei(tmp / "im-weg", "");
    setenv("AKTENLOTSE_DATENORDNER", (tmp / "im-weg" / "daten").c_str(), 1);
    for (int i = 0; i < 30; ++i) merke_ergebnis(schluessel(i), ergebnis("t"));
    sichere_gedaechtnis();
    EXPECT_EQ(suche_ergebnis(schluessel(3)), ergebnis("t"));
    // The automatic save at the 25th store failed as well, and a failed save does not lower the
    // counter.
    EXPECT_EQ(GEDAECHTNIS.ungespeichert, 30u);

    setenv("AKTENLOTSE_DATENORDNER", daten.c_str(), 1);
    sichere_gedaechtnis();
    EXPECT_EQ(eintraege_in(lies_datei(datei)), 30u);
    EXPECT_EQ(GEDAECHTNIS.ungespeichert, 0u);
}

TEST_F(GedaechtnisTest, ThreadsStoreAndLookUpAtOnce) {
    std::vector<std::thread> faeden;
    for (int f = 0; f < 6; ++f)
        faeden.emplace_back([f] {
            for (int i = 0; i < 40; ++i) {
                // Thread f uses the keys f*100 to f*100+39, so the ranges do not overlap and 6 *
                // 40 = 240 entries must remain.
                merke_ergebnis(schluessel(f * 100 + i), ergebnis("t"));
                (void)suche_ergebnis(schluessel(f * 100));
            }
        });
    for (auto& t : faeden) t.join();
    sichere_gedaechtnis();
    EXPECT_EQ(eintraege_in(lies_datei(datei)), 240u);
}

TEST_F(GedaechtnisTest, SavesFinishingInTheOrderTheyWereTakenLeaveNothingUnsaved) {
    // Two workers took their texts one after the other (three stores before each, two after both).
    // Whichever is written first, what was stored after both must still count as unsaved, or the
    // last save of the job is skipped; an older text written last is passed over.
    int gemerkt = 0;
    // gemerkt runs on over both rounds, so every store gets a new key and the file must hold 8
    // entries after the first round and 16 after the second.
    const auto merke = [&](int anzahl) {
        for (int i = 0; i < anzahl; ++i, ++gemerkt) merke_ergebnis(schluessel(gemerkt), ergebnis("t"));
    };
    const auto nimm_text = [] {
        std::lock_guard<std::mutex> sperre(GEDAECHTNIS.sperre);
        return ziehe_ab(GEDAECHTNIS);
    };
    for (const bool aelter_zuerst : {true, false}) {
        merke(3);
        const Abzug aelter = nimm_text();
        merke(3);
        const Abzug neuer = nimm_text();
        merke(2);
        ASSERT_TRUE(schreibe_ab(GEDAECHTNIS, aelter_zuerst ? aelter : neuer));
        ASSERT_TRUE(schreibe_ab(GEDAECHTNIS, aelter_zuerst ? neuer : aelter));
        EXPECT_EQ(GEDAECHTNIS.ungespeichert, 2u) << aelter_zuerst;
        sichere_gedaechtnis();
        EXPECT_EQ(eintraege_in(lies_datei(datei)), static_cast<std::size_t>(gemerkt)) << aelter_zuerst;
        EXPECT_EQ(GEDAECHTNIS.ungespeichert, 0u);
    }
}

TEST_F(GedaechtnisTest, TwoInstancesSavingAtOnceAlwaysLeaveAWholeFile) {
    // Two instances of the program, each with a memory of its own, save at the same moments.
    const auto speichere_oft = [&](int anzahl) {
        Gedaechtnis g;
        for (int i = 0; i < anzahl; ++i) g.eintraege.emplace(schluessel(i), ergebnis(std::string(100, 't')));
        bool gut = true;
        for (int i = 0; i < 60; ++i) {
            // The save stands before "&& gut" so that it still runs after an earlier failure and
            // keeps competing with the other process.
            gut = schreibe_ab(g, ziehe_ab(g)) && gut;
            const std::size_t im_file = eintraege_in(lies_datei(datei));
            gut = (im_file == 300 || im_file == 500) && gut;
        }
        return gut;
    };
    EXPECT_TRUE(testhilfe::zugleich_in_zwei_prozessen([&] { return speichere_oft(500); },
                                                      [&] { return speichere_oft(300); }));
    const std::size_t zuletzt = eintraege_in(lies_datei(datei));
    EXPECT_TRUE(zuletzt == 300 || zuletzt == 500) << zuletzt;
    EXPECT_FALSE(std::filesystem::exists(daten / "gedaechtnis.json.tmp"));
}

}  // namespace
