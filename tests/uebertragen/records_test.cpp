// The CSV line splitter and writer, the line split of whole files, the old archive recorded in a
// new one, and the status texts of the preview.
#include <gtest/gtest.h>

#include <vector>

#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "uebertragen/altes_archiv.h"
#include "uebertragen/csv.h"
#include "uebertragen/records.h"

using namespace uebertragen;
using testhilfe::TempOrdner;

TEST(CsvFelder, TeiltEineZeile) {
    const struct {
        const char* zeile;
        std::vector<std::string> felder;
    } faelle[] = {
        {R"(a;"b;c";"d""e")", {"a", "b;c", "d\"e"}},
        {"", {""}},
        {"a;", {"a", ""}},
        {R"(ab"c;d)", {"ab\"c", "d"}},          // a quote inside an unquoted field is a character
        {R"("offen;bis zum Ende)", {"offen;bis zum Ende"}},  // unclosed quotes end with the line
        {R"("a"b;c)", {"ab", "c"}},             // after closing quotes the rest is read plainly
        {R"(;;)", {"", "", ""}},
        {R"( "a" ;b)", {" \"a\" ", "b"}},        // not trimmed; a late quote opens nothing
        {"\"\"", {""}},
    };
    for (const auto& f : faelle) EXPECT_EQ(csv_felder(f.zeile), f.felder) << f.zeile;
}

TEST(CsvFelder, GeschriebenesFeldKommtUnveraendertZurueck) {
    for (const std::string text : {"", "schlicht", "mit \"Anf\u00fchrung\"", "a;b", "\"\"", "\u00c4rger/Brief.pdf"}) {
        const std::string feld = uebertragen::csv_feld(text);
        EXPECT_EQ(feld.front(), '"');
        EXPECT_EQ(csv_felder(feld + ";nein"), (std::vector<std::string>{text, "nein"})) << text;
    }
    EXPECT_EQ(uebertragen::csv_feld("d\"e"), "\"d\"\"e\"");
}

TEST(ZerlegeZeilen, BomsZeilenendenUndLetzteZeile) {
    const auto zeilen = zerlege_zeilen("\xEF\xBB\xBF\xEF\xBB\xBF" "kopf\r\nzwei\rmitte\n\nletzte");
    ASSERT_EQ(zeilen.size(), 4u);
    EXPECT_EQ(zeilen[0].text, "kopf");
    EXPECT_EQ(zeilen[1].text, "zwei\rmitte");  // a carriage return elsewhere stays
    EXPECT_EQ(zeilen[2].text, "");
    EXPECT_EQ(zeilen[3].text, "letzte");
    EXPECT_TRUE(zeilen[2].abgeschlossen);
    EXPECT_FALSE(zeilen[3].abgeschlossen);

    EXPECT_EQ(zerlege_zeilen("a\n").size(), 1u);
    EXPECT_TRUE(zerlege_zeilen("").empty());
    EXPECT_TRUE(zerlege_zeilen("\xEF\xBB\xBF").empty());
    // A line feed inside quotes still ends the row.
    EXPECT_EQ(zerlege_zeilen("\"a\nb\"\n").size(), 2u);
}

TEST(AltesArchiv, ErsteZeileDerOrdnerstruktur) {
    const struct {
        const char* inhalt;
        std::optional<std::filesystem::path> erwartet;
    } faelle[] = {
        {"Neu geordnet aus: /home/anna/Archiv\nam 05.03.2025 14:07\n", "/home/anna/Archiv"},
        {"Neu geordnet aus:   /home/anna/Mit Leer  \r\nam", "/home/anna/Mit Leer"},
        {"Neu geordnet aus: /ohne/zeilenende", "/ohne/zeilenende"},
        {"Neu geordnet aus:    \n", std::nullopt},
        {"\xEF\xBB\xBFNeu geordnet aus: /a\n", std::nullopt},
        {"neu geordnet aus: /a\n", std::nullopt},
        {"\nNeu geordnet aus: /a\n", std::nullopt},
        {"", std::nullopt},
        {"Neu geordnet aus: /a\xFF\n", std::nullopt},  // not UTF-8
    };
    for (const auto& f : faelle) {
        TempOrdner neu;
        testhilfe::schreibe_datei(neu / "_Ordnerstruktur.txt", f.inhalt);
        EXPECT_EQ(altes_archiv(neu.pfad), f.erwartet) << f.inhalt;
    }
    TempOrdner ohne;
    EXPECT_EQ(altes_archiv(ohne.pfad), std::nullopt);
}

TEST(PaarStatus, TexteInBeidenSprachen) {
    EXPECT_EQ(status_text(PaarStatus::MitSchlagwoertern), "wird umbenannt, Schlagw\u00f6rter dazu");
    EXPECT_EQ(status_text(PaarStatus::KopieFehlt), "Kopie fehlt im neuen Archiv");
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(status_text(PaarStatus::InhaltWeichtAb), "content differs \u2013 left unchanged");
    EXPECT_EQ(status_text(PaarStatus::SchonErledigt), "already done");
    einstellungen::ENGLISCH = false;
}
