/*
 * Checks the clean-up of CSV fields: line breaks become blanks, and a leading formula character
 * gets an apostrophe.
 */
#include <gtest/gtest.h>

#include "gemein/csv.h"

TEST(CsvFeld, LineBreaksAndFormulas) {
    EXPECT_TRUE(gemein::hat_zeilenumbruch("a\nb"));
    EXPECT_TRUE(gemein::hat_zeilenumbruch("a\rb"));
    EXPECT_FALSE(gemein::hat_zeilenumbruch("a\tb"));
    // Each character is replaced singly, so CR LF leaves two blanks.
    EXPECT_EQ(gemein::ohne_zeilenumbrueche("a\r\nb\nc"), "a  b c");
    for (const char* formel : {"=1+1", "+49 30", "-x", "@SUMME(A1)"})
        EXPECT_EQ(gemein::ohne_formel(formel), std::string("'") + formel);
    EXPECT_EQ(gemein::ohne_formel(" =1"), " =1");
    EXPECT_EQ(gemein::ohne_formel(""), "");
}
