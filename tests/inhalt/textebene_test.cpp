/*
 * Checks the pure text rules of the extraction, strings in and strings out, without files: when a
 * PDF's text layer is good enough to use, which pages of a long document are picked, and how their
 * text is put together. The cases sit in pairs on both sides of a limit, so a shifted threshold
 * fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inhalt/inhalt.h"

namespace {

// No space at either end: 3 times "x1" gives "x1 x1 x1". So the number of words is exactly anzahl.
std::string woerter(int anzahl, const std::string& wort) {
    std::string text;
    for (int i = 0; i < anzahl; ++i) text += (i ? " " : "") + wort;
    return text;
}

}  // namespace

TEST(Textebene, Brauchbarkeit) {
    struct Fall {
        std::string text;
        bool brauchbar;
    };
    const std::string zwanzig = woerter(20, "Rechnung");
    // Two limits show: at least 20 good words, and a share of at least 40 % (20 of 51 is 39.2 %).
    // Damage counts separately: one "(cid:12)" spoils 40 good words, and 30 good beside 21 U+FFFD
    // fail although their share is about 59 %. Letters are counted as characters, not bytes.
    const std::vector<Fall> faelle = {
        {"", false},
        {woerter(19, "Rechnung"), false},
        {zwanzig, true},
        {zwanzig + " " + woerter(30, "x1"), true},   // 20 good of 50
        {zwanzig + " " + woerter(31, "x1"), false},  // 20 good of 51
        {"(cid:12) " + woerter(40, "Rechnung"), false},
        {woerter(30, "Rechnung") + " " + std::string(woerter(21, "\uFFFD")), false},
        {woerter(30, "Rechnung") + " " + std::string(woerter(20, "\uFFFD")), true},  // 30 good of 50
        {woerter(20, "Abcd1"), true},   // 4 letters of 5 characters: exactly 80 %
        {woerter(20, "Abc12"), false},  // 3 of 5
        {woerter(20, "Ab"), false},     // too short
        {woerter(20, "Grüße"), true},
        {woerter(20, "Привет"), true},
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(inhalt::textebene_brauchbar(fall.text), fall.brauchbar) << fall.text.substr(0, 60);
}

// The choice joins the first three pages, the quarter points rounded down and the last two,
// without duplicates. For 41 pages: 1 2 3, then 10 20 30 (10.25, 20.5, 30.75), then 40 41. For 12
// the first quarter point is page 3, already taken.
TEST(Auszug, GewaehlteSeiten) {
    using V = std::vector<std::uint64_t>;
    EXPECT_EQ(inhalt::auszugsseiten(1), (V{1}));
    EXPECT_EQ(inhalt::auszugsseiten(2), (V{1, 2}));
    EXPECT_EQ(inhalt::auszugsseiten(5), (V{1, 2, 3, 4, 5}));
    EXPECT_EQ(inhalt::auszugsseiten(12), (V{1, 2, 3, 6, 9, 11, 12}));
    EXPECT_EQ(inhalt::auszugsseiten(41), (V{1, 2, 3, 10, 20, 30, 40, 41}));
    EXPECT_EQ(inhalt::auszugsseiten(100), (V{1, 2, 3, 25, 50, 75, 99, 100}));
}

TEST(Auszug, TextDerSeiten) {
    // White space is condensed within a page; an empty page keeps its heading.
    EXPECT_EQ(inhalt::auszug({" erste \n Seite ", "", "dritte"}),
              "Hinweis: sehr langes Dokument mit 3 Seiten, hier nur Auszüge.\n"
              "\n[Seite 1 von 3]\nerste Seite\n"
              "\n[Seite 2 von 3]\n\n"
              "\n[Seite 3 von 3]\ndritte\n");
    EXPECT_EQ(inhalt::auszug({}), "Hinweis: sehr langes Dokument mit 0 Seiten, hier nur Auszüge.\n");

    std::vector<std::string> lang(12);
    for (std::size_t i = 0; i < lang.size(); ++i) lang[i] = "S" + std::to_string(i + 1);
    std::string ueberlang;
    for (int i = 0; i < 2000; ++i) ueberlang += "ä";
    // Index 5 is page 6, one of the pages picked out of 12.
    lang[5] = ueberlang;
    const std::string text = inhalt::auszug(lang);
    EXPECT_EQ(text.find("[Seite 4 von 12]"), std::string::npos);
    EXPECT_NE(text.find("\n[Seite 12 von 12]\nS12\n"), std::string::npos);
    std::string gekuerzt;
    for (int i = 0; i < 1500; ++i) gekuerzt += "ä";
    // The heading before and the line break after pin the cut to exactly 1500 characters, which
    // are 3000 bytes here.
    EXPECT_NE(text.find("\n[Seite 6 von 12]\n" + gekuerzt + "\n"), std::string::npos);
}
