#include <gtest/gtest.h>

#include "main/befehlszeile.h"

using namespace main;

TEST(Befehlszeile, Sprache) {
    struct Fall {
        std::vector<std::string> argumente;
        bool oberflaeche_deutsch;
        bool englisch;
    };
    const Fall faelle[] = {
        {{"prog", "--lang", "en"}, true, true},
        {{"prog", "--lang", "EN"}, true, true},          // the value is lower-cased
        {{"prog", "--lang", "De"}, false, false},
        {{"prog", "--lang=en"}, true, false},            // the value must be the next argument
        {{"prog", "--lang"}, true, false},               // nothing after it: the desktop decides
        {{"prog", "--lang"}, false, true},
        {{"prog", "--lang", "fr"}, false, true},
        {{"prog", "--lang", "de", "--lang", "en"}, false, false},  // the first one counts
        {{"prog", "--lang", "\xff"}, true, false},       // not text: matches nothing
        {{"--lang", "en"}, true, false},                 // the first argument is the program
        {{}, false, true},
    };
    for (const auto& f : faelle) {
        std::string zeile;
        for (const auto& a : f.argumente) zeile += a + " ";
        SCOPED_TRACE(zeile);
        EXPECT_EQ(englisch(f.argumente, f.oberflaeche_deutsch), f.englisch);
    }
}

TEST(Befehlszeile, Thema) {
    EXPECT_EQ(dunkel_laut_argumenten({"prog", "--theme", "dark"}), true);
    EXPECT_EQ(dunkel_laut_argumenten({"prog", "--theme", "light"}), false);
    EXPECT_EQ(dunkel_laut_argumenten({"prog", "--theme", "Dark"}), std::nullopt);  // letter case counts
    EXPECT_EQ(dunkel_laut_argumenten({"prog", "--theme"}), std::nullopt);
    EXPECT_EQ(dunkel_laut_argumenten({"prog", "--lang", "en", "--theme", "dark", "--theme", "light"}), true);
    EXPECT_EQ(dunkel_laut_argumenten({"prog", "dark"}), std::nullopt);
}
