#include <gtest/gtest.h>

#include "gemein/text.h"

using namespace gemein;

TEST(Text, TrimmtUnicodeLeerraum) {
    EXPECT_EQ(trimme("\u00A0\u3000 Strom\t\u2028"), "Strom");
    EXPECT_EQ(trimme("  "), "");
    EXPECT_EQ(trimme("a b"), "a b");
    // U+200B is no white space by the Unicode set and stays.
    EXPECT_EQ(trimme("\u200Bx"), "\u200Bx");
}

TEST(Text, Utf8PruefungUndErsatz) {
    EXPECT_TRUE(ist_utf8("Grüße →"));
    EXPECT_FALSE(ist_utf8("\xC3"));
    EXPECT_FALSE(ist_utf8("\xED\xA0\x80"));  // a surrogate is not UTF-8
    EXPECT_EQ(utf8_verlustbehaftet("a\xFF" "b"), "a\uFFFD" "b");
}

TEST(Text, ZeichenUndKleinschreibung) {
    EXPECT_EQ(zeichenzahl("Grüße"), 5u);
    EXPECT_EQ(erste_zeichen("Grüße", 3), "Grü");
    EXPECT_EQ(klein("ÄRGER Straße"), "ärger straße");
    EXPECT_EQ(ascii_klein("ÄPDF"), "Äpdf");
}
