#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dateien/bereinige_name.h"
#include "gemein/text.h"

using dateien::bereinige_name;

namespace {

struct Fall {
    std::string text;
    std::string erwartet;
};

}  // namespace

TEST(BereinigeName, Tabelle) {
    const std::vector<Fall> faelle = {
        {"Rechnung: 3/2024?", "Rechnung- 3-2024"},
        {"Strom\tAbrechnung\nStadtwerke\u00A0Musterstadt\u3000 Nord", "Strom Abrechnung Stadtwerke Musterstadt Nord"},
        {"  innen   weit  ", "innen weit"},
        {"Bericht ...", "Bericht"},
        {". . .", ""},
        {"\t \u2028", ""},
        {"con", "con_"},
        {"nul.", "nul_"},
        {"LPT1", "LPT1_"},
        {"COM0", "COM0_"},
        {"COM10", "COM10"},
        {"CONTO", "CONTO"},
        {"AUX Bericht", "AUX Bericht"},
        {".hidden", ".hidden"},
        {"a\"b*c<d>e|f\\g", "a-b-c-d-e-f-g"},
        {"Steuer\x01\x1F" "bescheid", "Steuer bescheid"},
        {"Ä \u00DF \u2192 \u65E5\u672C \x7F", "Ä \u00DF \u2192 \u65E5\u672C \x7F"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(bereinige_name(f.text, 140), f.erwartet) << f.text;
}

TEST(BereinigeName, KeinPfadBleibtUebrig) {
    // Parts of Claude's answer end up in names: no separator and no "." or ".." may come through.
    for (const char* text : {"..", ".", "../../etc/passwd", "/", "a/../b", " .. ", "..\\..\\Windows"}) {
        const std::string name = bereinige_name(text, 140);
        EXPECT_EQ(name.find('/'), std::string::npos) << text;
        EXPECT_EQ(name.find('\\'), std::string::npos) << text;
        EXPECT_NE(name, ".") << text;
        EXPECT_NE(name, "..") << text;
    }
    EXPECT_EQ(bereinige_name("../../etc/passwd", 140), "..-..-etc-passwd");
    EXPECT_EQ(bereinige_name("..", 140), "");
}

TEST(BereinigeName, KuerztAufZeichenNichtBytes) {
    const std::string lang(200, 'a');
    EXPECT_EQ(bereinige_name(lang, 140), std::string(140, 'a'));
    // The cut comes before the end strip: what ends the first 140 characters goes.
    EXPECT_EQ(bereinige_name(std::string(137, 'a') + " -.xyz", 140), std::string(137, 'a'));
    // Umlauts take two bytes but count as one character.
    std::string umlaute;
    for (int k = 0; k < 100; ++k) umlaute += "ä";
    EXPECT_EQ(bereinige_name(umlaute, 60), gemein::erste_zeichen(umlaute, 60));
    EXPECT_EQ(bereinige_name(umlaute, 140), umlaute);
}

TEST(BereinigeName, PasstMitZusaetzenInDasByteLimit) {
    // 140 characters of three or four bytes each exceed 255 bytes; the name is cut further at a
    // character boundary so that " (9999)", an extension and a side-file suffix still fit.
    std::string kanji, emoji;
    for (int k = 0; k < 200; ++k) kanji += "\u65E5";
    for (int k = 0; k < 200; ++k) emoji += "\U0001F4C4";
    for (const std::string& text : {kanji, emoji, "a" + emoji, "ab" + emoji, "abc" + emoji}) {
        const std::string name = bereinige_name(text, 140);
        EXPECT_LE(name.size(), dateien::NAME_MAX_BYTES);
        EXPECT_GT(name.size(), dateien::NAME_MAX_BYTES - 4);
        EXPECT_TRUE(gemein::ist_utf8(name));
        EXPECT_EQ(name, gemein::erste_zeichen(text, gemein::zeichenzahl(name)));
        EXPECT_LE((name + " (9999).docx.schlagwort").size(), 255u);
    }
    EXPECT_EQ(bereinige_name(emoji, 140), gemein::erste_zeichen(emoji, 56));
}

TEST(BereinigeName, UngueltigesUtf8WirdErsetzt) {
    EXPECT_EQ(bereinige_name("Brief\xFF\xFE" "Amt", 140), "Brief\uFFFD\uFFFD" "Amt");
}

TEST(BereinigeName, UnsichtbareFormatzeichenFallenWeg) {
    // Direction controls reorder what a file manager shows ("\u202Egnp.exe" reads "exe.png"); the other
    // format characters show nothing. A joiner stays only where it makes two pictographs one emoji.
    const std::string familie = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::vector<Fall> faelle = {
        {"\u202Egnp.exe", "gnp.exe"},
        {"a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i", "abcdefghi"},
        {"Rech\u200Bnung\u200C\u200E\u200F", "Rechnung"},
        {"\uFEFFBrief\u2060\u2061\u2062\u2063\u2064", "Brief"},
        {"Stra\u00ADße \u061C\U000E0001Amt", "Straße Amt"},
        {"Brief \u202E \u200B x", "Brief x"},
        {"Bericht .\u202E", "Bericht"},
        {"\u202E\u200B", ""},
        {"con\u200B", "con_"},
        {familie, familie},
        {"\u2764\uFE0F\u200D\U0001F525", "\u2764\uFE0F\u200D\U0001F525"},
        {"\U0001F44B\U0001F3FD\u200D\U0001F9B0", "\U0001F44B\U0001F3FD\u200D\U0001F9B0"},
        {"a\u200Db", "ab"},
        {"\U0001F468 \u200D\U0001F469", "\U0001F468 \U0001F469"},
        {"\u200D\U0001F468\u200D", "\U0001F468"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(bereinige_name(f.text, 140), f.erwartet) << f.text;
    // They take no room: the limit counts what is left. A joiner the cut leaves at the end goes too.
    EXPECT_EQ(bereinige_name(std::string(139, 'a') + "\u200B\u200B\u200Bbc", 140), std::string(139, 'a') + "b");
    EXPECT_EQ(bereinige_name("\U0001F468\u200D\U0001F469", 1), "\U0001F468");
}

TEST(BereinigeName, FormatzeichenDieDenTextFormenBleiben) {
    // Joiners choose the shapes of Arabic and Indic letters, the Arabic number signs span the digits
    // after them, a flag's tags make it England's. What stays must survive a second cleaning, which
    // the apply job gives every suggested name.
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    const std::vector<std::string> bleiben = {
        "\u0646\u0627\u0645\u0647\u200C\u0647\u0627",  // Persian plural ending
        "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
        "\u0628\u064E\u200C\u0628",  // after a vowel mark
        "\u0915\u094D\u200D\u0937",  // Devanagari half form
        "\u0915\u094D\u200C\u0937",  // Devanagari explicit virama
        "Seite \u0600\u0661\u0662\u0663",  // Arabic number sign
        "\u0601\u0662 \u0602\u0663 \u0603\u0664 \u0604\u0665 \u0605\u0666",
        "\u06DD\u0661\u0662 \u070F\u0710\u0712 \u08E2\u0661 \U000110BD\U00011083 \U000110CD\U00011083",
        england,
        "Urlaub " + england + " 2024",
        england + england,
        "\U0001F468\u200D\U0001F469\u200D\U0001F467",
    };
    for (const std::string& text : bleiben) {
        EXPECT_EQ(bereinige_name(text, 140), text) << text;
        EXPECT_EQ(bereinige_name(bereinige_name(text, 140), 140), text) << text;
    }

    const std::vector<Fall> faelle = {
        // Tags outside a flag hide text ("Rechnung" + tags spelling "hi").
        {"Rechnung\U000E0068\U000E0069", "Rechnung"},
        {"Brief\U000E0067Amt", "BriefAmt"},
        {"\U000E0067\U000E0062\U000E007F", ""},
        {"\U0001F3F4\U000E0067\U000E0062 Amt", "\U0001F3F4 Amt"},
        {"\U0001F3F4\U000E007F", "\U0001F3F4"},
        {"\U0001F3F4 \U000E0067\U000E007F", "\U0001F3F4"},
        {"\U0001F3F4\U000E0001\U000E0067\U000E007F", "\U0001F3F4"},
        // Joiners where they change nothing that is seen.
        {"a\u200Cb \u03B1\u200D\u03B2 \u0434\u200C\u0436", "ab \u03B1\u03B2 \u0434\u0436"},
        {"e\u0301\u200Cf", "e\u0301f"},
        {"a\u200C\u0628 \u0628\u200Ca", "a\u0628 \u0628a"},
        {"\u0628\u200C1 \u0628\u200C-x", "\u06281 \u0628-x"},
        {"\u0915\u200D\u0628", "\u0915\u0628"},
        {"\u200C\u0628 \u200D\u0628\u200C", "\u0628 \u0628"},
        {"\u0D28\u0D4D\u200D", "\u0D28\u0D4D"},
        {"\u0628\u200C\u200C\u0628", "\u0628\u200C\u0628"},
        {"\u0628\u200C\u200E\u0628", "\u0628\u0628"},
        {"\U0001F468\u200C\U0001F469", "\U0001F468\U0001F469"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(bereinige_name(f.text, 140), f.erwartet) << f.text;

    // A cut leaves neither a joiner nor a flag without its cancel tag at the end.
    EXPECT_EQ(bereinige_name("\u06A9\u062A\u0627\u0628\u200C\u0647\u0627", 5), "\u06A9\u062A\u0627\u0628");
    EXPECT_EQ(bereinige_name("ab" + england, 5), "ab\U0001F3F4");
    EXPECT_EQ(bereinige_name("ab" + england, 9), "ab" + england);
}

TEST(BereinigeName, SichtbarFuerDieListe) {
    // Names the listings skip: hidden ones, Office lock files, and Windows' folder files.
    const struct {
        std::string text, endung, erwartet;
    } faelle[] = {
        {"desktop", "ini", "desktop_"},
        {"Thumbs", "db", "Thumbs_"},
        {"THUMBS", "DB", "THUMBS_"},
        {"desktop.ini", "", "desktop.ini_"},
        {"Desktop.INI", "", "Desktop.INI_"},
        {"desktop", "pdf", "desktop"},
        {"desktop.ini", "pdf", "desktop.ini"},
        {".hidden", "pdf", "hidden"},
        {". . .Steuer", "", "Steuer"},
        {"~$Brief", "docx", "Brief"},
        {"..~$ .con", "", "con_"},
        {".desktop", "ini", "desktop_"},
        {"\u202E.geheim", "pdf", "geheim"},
        {"...", "pdf", ""},
        {"~$", "", ""},
        {"Brief.", "pdf", "Brief"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(dateien::bereinige_sichtbar(f.text, 140, f.endung), f.erwartet) << f.text << " ." << f.endung;
}
