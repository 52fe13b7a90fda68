/*
 * Checks the patterns that recognise dated names and scanner stamps and those that strip a number
 * or copy mark from the end of a stem. The first two are only asked whether they match, through
 * trifft; the other two go through ohne_ersten_treffer, which returns the text without the match,
 * or unchanged if there is none. Invalid UTF-8 and use from several threads are covered as well.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dateien/muster.h"

using namespace dateien;

TEST(Muster, DatumAmAnfangMitLeerzeichen) {
    const std::pair<const char*, bool> faelle[] = {
        {"2024-03-14 Rechnung Strom.pdf", true},
        {"XXXX-XX-XX Brief.pdf", true},
        {"2024-XX-14 Brief.pdf", true},
        {"2024-03-14_Rechnung.pdf", false},
        {"Scan 2024-03-14 Brief.pdf", false},
        {"2024-03-14", false},
        {"\u0662\u0660\u0662\u0664-03-14 Brief.pdf", true},  // Arabic-Indic digits are digits
        {"xxxx-XX-XX Brief.pdf", false},                     // case matters
        {"\n2024-03-14 Brief.pdf", false},
    };
    for (const auto& [name, erwartet] : faelle) EXPECT_EQ(trifft(datum_muster(), name), erwartet) << name;
    EXPECT_EQ(std::string(datum_muster().text).size(), 36u);
}

// Six digits, then "_" or "-", then two digits are enough, anywhere in the name: "12345-12" is one
// digit short in front, "123456_7" one short behind.
TEST(Muster, ScannerStempelIrgendwo) {
    const std::pair<const char*, bool> faelle[] = {
        {"20250314_121500.pdf", true}, {"Scan 123456-78.pdf", true}, {"12345-12.pdf", false},
        {"123456_7.pdf", false},       {"123456 78.pdf", false},
    };
    for (const auto& [name, erwartet] : faelle) EXPECT_EQ(trifft(scanner_muster(), name), erwartet) << name;
}

TEST(Muster, NummernUndKopieEntfernen) {
    // The one white-space character is removed with the number, so "Rechnung  (12)" keeps its
    // other space.
    const std::pair<const char*, const char*> nummer[] = {
        {"Rechnung (2)", "Rechnung"},
        {"Rechnung(2)", "Rechnung(2)"},        // no white space before the parenthesis
        {"Rechnung (2) alt", "Rechnung (2) alt"},
        {"Rechnung  (12)", "Rechnung "},       // exactly one white-space character
        {"Rechnung\u00A0(3)", "Rechnung"},     // Unicode white space
        {"Rechnung\u0085(3)", "Rechnung"},
        {"Rechnung\u180E(3)", "Rechnung\u180E(3)"},  // no white space since Unicode 6.3
        {"Rechnung (2)\n", "Rechnung (2)\n"},  // $ only at the very end
    };
    for (const auto& [stamm, erwartet] : nummer)
        EXPECT_EQ(ohne_ersten_treffer(uebertragen::nummern_muster(), stamm), erwartet) << stamm;

    // Looser than the number pattern: white space may be absent or repeated, and round and square
    // brackets may be mixed. A stem that is only a mark, such as "[2]", becomes empty.
    const std::pair<const char*, const char*> kopie[] = {
        {"Brief [3]", "Brief"},  {"Brief(3]", "Brief"}, {"Brief  (3)", "Brief"},
        {"Brief [3] x", "Brief [3] x"}, {"Brief", "Brief"}, {"[2]", ""},
    };
    for (const auto& [stamm, erwartet] : kopie)
        EXPECT_EQ(ohne_ersten_treffer(archiv::kopie_muster(), stamm), erwartet) << stamm;
}

TEST(Muster, UngueltigesUtf8TrifftNichtUndBleibtUnveraendert) {
    EXPECT_FALSE(trifft(scanner_muster(), "\xFF"));
    EXPECT_TRUE(trifft(scanner_muster(), "\xFF 20250314_1215"));
    // The invalid byte neither stops the match behind it nor gets replaced in the result.
    EXPECT_EQ(ohne_ersten_treffer(uebertragen::nummern_muster(), "\xFF (2)"), "\xFF");
    EXPECT_EQ(ohne_ersten_treffer(uebertragen::nummern_muster(), ""), "");
}

TEST(Muster, GleichzeitigAusVielenThreads) {
    std::vector<std::thread> threads;
    // Atomic because all eight threads count into it.
    std::atomic<int> fehler{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 2000; ++j) {
                if (!trifft(datum_muster(), "2024-01-02 A.pdf") || trifft(datum_muster(), "A 2024-01-02 .pdf") ||
                    ohne_ersten_treffer(archiv::kopie_muster(), "A (2)") != "A")
                    ++fehler;
            }
        });
    // The threads hold fehler by reference, so they must end before it is read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler.load(), 0);
}
