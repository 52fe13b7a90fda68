// Folder paths from Claude's answers: cleaned, never climbing out or hidden, at most three levels;
// the structure list completed, sorted and free of doubles; thin folders folded upwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archiv/kleine_ordner.h"
#include "archiv/ordnerpfad.h"
#include "archiv/struktur.h"

namespace {

using archiv::PlanOrdner;

// Keeps the order of the list, so a comparison checks the sorting and the spelling in one go.
std::vector<std::string> pfade(const std::vector<PlanOrdner>& ordner) {
    std::vector<std::string> aus;
    for (const auto& o : ordner) aus.push_back(o.pfad);
    return aus;
}

// Builds the answer in the shape lies_struktur reads: one key "ordner" holding an array of
// objects. The list starts as an explicit array because push_back with braces on an array adds an
// object, and an empty input gives [] rather than null.
nlohmann::json antwort(const std::vector<std::pair<std::string, std::string>>& ordner) {
    nlohmann::json liste = nlohmann::json::array();
    for (const auto& [p, b] : ordner) liste.push_back({{"pfad", p}, {"beschreibung", b}});
    return {{"ordner", liste}};
}

}  // namespace

// Both slashes separate levels, and a level that is empty after cleaning drops out. ".." is
// dropped too, not resolved, so "01 Gesundheit/../../.." keeps its first level. Prefixes go
// repeatedly: ".~$ ~$Belege" sheds dot, "~$", blank and "~$" again. The check for reserved names
// must follow that, or ".CON" would come out as a bare "CON".
TEST(Ordnerpfad, WirdSauberUndBleibtImArchiv) {
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"01 Gesundheit/AOK", "01 Gesundheit/AOK"},
        {"01 Gesundheit/AOK/Bescheide & Verträge/2023", "01 Gesundheit/AOK/Bescheide & Verträge"},
        {"01 Gesundheit\\AOK", "01 Gesundheit/AOK"},
        {"/01 Gesundheit//AOK/", "01 Gesundheit/AOK"},
        {"//./ / ..\\", ""},
        {"../../etc/passwd", "etc/passwd"},
        {"01 Gesundheit/../../..", "01 Gesundheit"},
        {".Steuer/2023", "Steuer/2023"},
        {"04 Steuern/..Belege/. .Quittungen", "04 Steuern/Belege/Quittungen"},
        {"...", ""},
        {"07 Wohnen: Strom?", "07 Wohnen- Strom"},
        {"Privat/_Entwürfe", "Privat/_Entwürfe"},
        {"  02 Recht  /  Klage  ", "02 Recht/Klage"},
        {".CON/x", "CON_/x"},
        // Names the listing skips, as it skips Office's lock files and Windows' folder files.
        {"~$Steuer/2023", "Steuer/2023"},
        {"~$/.~$ ~$Belege", "Belege"},
        {"Desktop.ini/thumbs.DB/x", "Desktop.ini_/thumbs.DB_/x"},
        // Invisible format characters: a direction override would show "gnp.exe" as "exe.png".
        {"\u202Egnp.exe/\u200B.versteckt/\u2066x\u2069", "gnp.exe/versteckt/x"},
    };
    // An empty result means that no level survived. The streamed text names the failing row.
    for (const auto& [text, erwartet] : faelle) EXPECT_EQ(archiv::ordnerpfad(text), erwartet) << text;
}

// The second case traced: 58 letters plus " - x" are 62 characters, the cut at 60 leaves " -" at
// the end, and trimming takes it back to 58. Trimming before the cut alone would leave that tail.
TEST(Ordnerpfad, NamenWerdenGekuerztUndPassenInEinenDateinamen) {
    const std::string siebzig(70, 'a');
    EXPECT_EQ(archiv::ordnerpfad(siebzig), std::string(60, 'a'));
    EXPECT_EQ(archiv::ordnerpfad(std::string(58, 'a') + " - x"), std::string(58, 'a'));  // cut, then "-" and blanks go
    // Sixty characters of four bytes each would be 240 bytes; a name must leave room for the
    // suffixes of free names and side files within 255 bytes.
    std::string emoji;
    // 280 bytes in all. The limit of 224 bytes admits 56 of these characters, so here the byte
    // limit bites before the one of sixty characters.
    for (int i = 0; i < 70; ++i) emoji += "\xF0\x9F\x93\x81";
    // The second path shows that the limit holds for a level below the first as well.
    for (const std::string& stueck : {archiv::ordnerpfad(emoji), archiv::ordnerpfad("x/" + emoji)}) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken
        // as the name.
        const std::string name = stueck.substr(stueck.rfind('/') + 1);
        EXPECT_LE(name.size(), 224u);
        EXPECT_EQ(name.size() % 4, 0u);  // cut at a character boundary
    }
}

// The comparison works as a strict "less than" in which a prefix comes first, so a parent folder
// sorts before its subfolders even when their case differs. Folding covers ASCII letters alone;
// "Ärzte" and "ärzte" therefore stay two folders.
TEST(Ordnerpfad, KleinVergleichUndGleichheitOhneAsciiGross) {
    EXPECT_TRUE(archiv::vergleiche_klein("01 Gesundheit", "01 gesundheit/AOK"));
    EXPECT_FALSE(archiv::vergleiche_klein("B", "a"));
    EXPECT_TRUE(archiv::vergleiche_klein("a", "B"));
    EXPECT_TRUE(archiv::vergleiche_klein("Z", "Ärzte"));  // non-ASCII after ASCII
    EXPECT_TRUE(archiv::gleich_ascii_klein("01 Gesundheit", "01 GESUNDHEIT"));
    EXPECT_FALSE(archiv::gleich_ascii_klein("Ärzte", "ärzte"));
    EXPECT_FALSE(archiv::gleich_ascii_klein("AOK", "AOK "));
}

// Ten proposals go in. Two under reserved names with an underscore, one double and one empty path
// fall away, and the parent "01 Gesundheit" is added, which makes seven.
TEST(Struktur, AntwortWirdGelesenErgaenztSortiertUndEinmalig) {
    const auto ordner = archiv::lies_struktur(antwort({
        {"02 Recht & Gerichte/Klage S 12", "Klage"},
        {"01 Gesundheit/AOK", "Krankenkasse"},
        {"_Unklar", "nein"},
        {"_Sammelscans zur Durchsicht/2023", "nein"},
        {"01 Gesundheit/AOK/Bescheide & Verträge", "Bescheide"},
        {"01 GESUNDHEIT/aok", "doppelt, später"},
        {"Ärzte", "groß"},
        {"ärzte", "klein"},
        {"//", "leer"},
        {"02 recht & gerichte", "Recht"},
    }));
    // Each path keeps the spelling it was proposed in: "02 recht & gerichte" counts as the parent
    // of "02 Recht & Gerichte/Klage S 12" without either being rewritten.
    EXPECT_EQ(pfade(ordner), (std::vector<std::string>{"01 Gesundheit", "01 Gesundheit/AOK",
                                                       "01 Gesundheit/AOK/Bescheide & Verträge", "02 recht & gerichte",
                                                       "02 Recht & Gerichte/Klage S 12", "Ärzte", "ärzte"}));
    EXPECT_EQ(ordner[0].beschreibung, archiv::EINZELSCHREIBEN_BESCHREIBUNG);
    EXPECT_EQ(ordner[1].beschreibung, "Krankenkasse");  // the first of the doubles stays
    EXPECT_EQ(ordner[3].beschreibung, "Recht");        // proposed in other case: nothing added
}

TEST(Struktur, UnbrauchbareElementeWerdenUebergangen) {
    // The leading 1 makes the inner braces an array; the library builds an object only when each
    // element is a pair that starts with a string.
    nlohmann::json a = {{"ordner",
                         {1, "x", {{"pfad", 3}, {"beschreibung", "b"}}, {{"pfad", "A"}}, {{"beschreibung", "b"}},
                          {{"pfad", "B"}, {"beschreibung", nullptr}}, {{"pfad", "C"}, {"beschreibung", "c"}, {"x", 1}}}}};
    EXPECT_EQ(pfade(archiv::lies_struktur(a)), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(archiv::lies_struktur(nlohmann::json::array()).empty());
    // Here "ordner" holds an object instead of an array, which counts as no folders at all.
    EXPECT_TRUE(archiv::lies_struktur({{"ordner", {{"pfad", "A"}}}}).empty());
    EXPECT_TRUE(archiv::lies_struktur({{"andere", 1}}).empty());
}

// A folder with fewer than five documents moves up, deepest first: 2 in "Bescheide & Verträge"
// join 4 in "AOK" to make 6, which stays, while 2 and 2 make 4 and move on to "01 Gesundheit".
// "Sparkasse" stays with 3 because its subfolder with 12 remains. Top-level folders and paths
// starting with an underscore are left alone.
TEST(KleineOrdner, WerdenEineEbeneHoeherZusammengelegt) {
    struct Fall {
        std::vector<std::pair<std::string, int>> vorher;
        std::vector<std::pair<std::string, int>> nachher;
    };
    const std::string g = "01 Gesundheit", aok = "01 Gesundheit/AOK", bv = "01 Gesundheit/AOK/Bescheide & Verträge";
    const std::string sk = "06 Geld/Sparkasse", ka = "06 Geld/Sparkasse/Kontoauszüge";
    const std::vector<Fall> faelle = {
        {{{aok, 3}}, {{g, 3}}},
        {{{aok, 5}}, {{aok, 5}}},
        {{{aok, 4}}, {{g, 4}}},
        {{{aok, 4}, {bv, 2}}, {{aok, 6}}},
        {{{aok, 2}, {bv, 2}}, {{g, 4}}},
        {{{sk, 3}, {ka, 12}}, {{sk, 3}, {ka, 12}}},
        {{{g, 1}, {"_Unklar", 2}}, {{g, 1}, {"_Unklar", 2}}},
        {{{"_Privat/x", 1}}, {{"_Privat/x", 1}}},
        {{}, {}},
    };
    // Twenty rounds are enough for the largest count in the table, 12; a path with n documents is
    // added in the rounds 0 to n - 1.
    for (const Fall& f : faelle) {
        std::vector<std::string> liste;
        // interleaved, so that the outcome cannot depend on the order of the documents
        for (int runde = 0; runde < 20; ++runde)
            for (const auto& [pfad, n] : f.vorher)
                if (runde < n) liste.push_back(pfad);
        // The list holds one path per document and is rewritten in place, so the counts before and
        // after have the same sum.
        archiv::fasse_kleine_ordner_zusammen(liste);
        std::map<std::string, int> gezaehlt;
        for (const auto& p : liste) ++gezaehlt[p];
        // The label guards against the row without folders, where front() would be undefined.
        EXPECT_EQ(gezaehlt, (std::map<std::string, int>(f.nachher.begin(), f.nachher.end())))
            << (f.vorher.empty() ? "" : f.vorher.front().first);
    }
}
