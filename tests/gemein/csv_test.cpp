#include <gtest/gtest.h>

#include "gemein/csv.h"

TEST(CsvFeld, QuotesAndDoubledQuotes) {
    EXPECT_EQ(gemein::csv_feld(""), "\"\"");
    EXPECT_EQ(gemein::csv_feld("a;b"), "\"a;b\"");
    EXPECT_EQ(gemein::csv_feld("Sag \"ja\""), "\"Sag \"\"ja\"\"\"");
    EXPECT_EQ(gemein::CSV_BOM, "\xEF\xBB\xBF");
}

TEST(CsvFeld, LineBreaksAndFormulas) {
    EXPECT_TRUE(gemein::hat_zeilenumbruch("a\nb"));
    EXPECT_TRUE(gemein::hat_zeilenumbruch("a\rb"));
    EXPECT_FALSE(gemein::hat_zeilenumbruch("a\tb"));
    EXPECT_EQ(gemein::ohne_zeilenumbrueche("a\r\nb\nc"), "a  b c");
    for (const char* formel : {"=1+1", "+49 30", "-x", "@SUMME(A1)"})
        EXPECT_EQ(gemein::ohne_formel(formel), std::string("'") + formel);
    EXPECT_EQ(gemein::ohne_formel(" =1"), " =1");
    EXPECT_EQ(gemein::ohne_formel(""), "");
}
