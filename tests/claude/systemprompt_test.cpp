/*
 * Checks the prompt text that claude::systemprompt builds from Settings, mostly by splitting it
 * into lines and comparing entries at fixed positions. Empty settings give the base of 36 lines,
 * and the tests with lists derive their counts and positions from it. A new or removed line in the
 * template therefore shifts the indices in several tests at once. The user's own rules are checked
 * at the end of the text instead.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "claude/systemprompt.h"
#include "gemein/text.h"

namespace {

// The prompt's lines without their line feeds; a final line feed yields no empty last entry.
std::vector<std::string> zeilen(const std::string& text) {
    // Blank lines inside the text are kept: "a\n\nb\n" gives "a", "" and "b". The tests rely on
    // this, because an empty list shows up as a blank line.
    std::vector<std::string> ergebnis;
    std::size_t anfang = 0;
    while (anfang < text.size()) {
        std::size_t ende = text.find('\n', anfang);
        // Text without a final line feed still gives its last line; anfang then passes the size
        // and the loop ends.
        if (ende == std::string::npos) ende = text.size();
        ergebnis.push_back(text.substr(anfang, ende - anfang));
        anfang = ende + 1;
    }
    return ergebnis;
}

// Entry 35, the last one when there are no own rules; the test of the own rules uses it as the
// anchor in front of them.
const std::string ZEILE_36 = "- Deutsche Umlaute (ä ö ü ß) korrekt schreiben. Keine Zeichen < > : \" / \\ | ? *";
const std::string UNKLAR = "  Andere Personen: Initialen von Vor- und Nachname. Ist unklar, wem es gehört: ";

}  // namespace

TEST(Systemprompt, LeereEinstellungen) {
    const std::string prompt = claude::systemprompt(Settings{});
    const auto z = zeilen(prompt);
    ASSERT_EQ(z.size(), 36u);
    EXPECT_EQ(z[0], "Du sichtest die private Post und Unterlagen eines Haushalts in Deutschland und");
    EXPECT_EQ(z[2], "  JJJJ-MM-TT Art Thema Absender Personen");
    EXPECT_EQ(z[21], "  Feste Abkürzungen, immer genau so verwenden:");
    // An empty list keeps its line, so entries 22 and 24 are blank.
    EXPECT_EQ(z[22], "");
    EXPECT_EQ(z[23], "- personen: um wen es geht, als Kürzel. Bekannte Personen:");
    EXPECT_EQ(z[24], "");
    EXPECT_EQ(z[25], UNKLAR + "leer lassen.");
    EXPECT_EQ(z[35], ZEILE_36);
    EXPECT_EQ(prompt.back(), '\n');
    EXPECT_EQ(gemein::zeichenzahl(claude::SYSTEMPROMPT_VORLAGE) - 12, 2339u);  // without the four "{n}"
    // The example firm is shortened to its surname.
    EXPECT_NE(prompt.find("(Müller Haustechnik\n  Service GmbH → Müller)."), std::string::npos);
}

TEST(Systemprompt, Kuerzelliste) {
    EXPECT_EQ(claude::kuerzelliste({}), "");
    // An entry with two empty halves is not dropped; it still gives its line.
    EXPECT_EQ(claude::kuerzelliste({{"", ""}}), "-  = ");
    EXPECT_EQ(claude::kuerzelliste({{"AOK", "Allgemeine Ortskrankenkasse"}, {"TK", "Techniker Krankenkasse"}}),
              "- AOK = Allgemeine Ortskrankenkasse\n- TK = Techniker Krankenkasse");
}

TEST(Systemprompt, AbkuerzungenStehenUnterIhrerUeberschrift) {
    Settings s;
    s.abkuerzungen = {{"AOK", "Allgemeine Ortskrankenkasse"}, {"TK", "Techniker Krankenkasse"}};
    const auto z = zeilen(claude::systemprompt(s));
    // Two entries replace the one blank line, 36 - 1 + 2 = 37, so all that follows moves down by
    // one.
    ASSERT_EQ(z.size(), 37u);
    EXPECT_EQ(z[22], "- AOK = Allgemeine Ortskrankenkasse");
    EXPECT_EQ(z[23], "- TK = Techniker Krankenkasse");
    EXPECT_EQ(z[24], "- personen: um wen es geht, als Kürzel. Bekannte Personen:");
    EXPECT_EQ(z[25], "");
}

TEST(Systemprompt, PersonenUndWerBeiUnklarheitGenanntWird) {
    struct Fall {
        std::vector<einstellungen::Paar> personen;
        std::vector<std::string> liste;
        std::string unklar;
    };
    // The sentence for unclear cases names the first short form that is not blank, and names it
    // trimmed: " MM " is listed with its spaces but named as "MM.". A no-break space counts as
    // blank too, so the last case falls back to "leer lassen."
    const std::vector<Fall> faelle = {
        // Blank short forms are listed as they are but never named.
        {{{"  ", "Niemand"}, {"MM", "Max Muster"}, {"AB", "Anna Beispiel"}},
         {"-    = Niemand", "- MM = Max Muster", "- AB = Anna Beispiel"},
         "MM."},
        {{{" MM ", "Max Muster"}}, {"-  MM  = Max Muster"}, "MM."},
        {{{"\u00A0", "Niemand"}}, {"- \u00A0 = Niemand"}, "leer lassen."},
    };
    for (const auto& fall : faelle) {
        Settings s;
        s.personen = fall.personen;
        const auto z = zeilen(claude::systemprompt(s));
        // The list replaces one blank line of the 36: three persons give 38 lines, with the
        // sentence for unclear cases at entry 27.
        ASSERT_EQ(z.size(), 35u + fall.liste.size());
        EXPECT_EQ(z[23], "- personen: um wen es geht, als Kürzel. Bekannte Personen:");
        for (std::size_t i = 0; i < fall.liste.size(); ++i) EXPECT_EQ(z[24 + i], fall.liste[i]);
        EXPECT_EQ(z[24 + fall.liste.size()], UNKLAR + fall.unklar);
    }
}

TEST(Systemprompt, EigeneRegelnGetrimmtAmEnde) {
    Settings s;
    // Rules of nothing but white space count as none, so not even their heading appears.
    s.eigene_regeln = " \n\t ";
    EXPECT_EQ(claude::systemprompt(s), claude::systemprompt(Settings{}));

    // Only the two ends are trimmed; the inner line feed stays, and "{0}" in the user's text is
    // not filled in like a placeholder of the template.
    s.eigene_regeln = "  Kontoauszüge immer mit Kontonummer.\nArt {0} bleibt wörtlich. \n";
    const std::string prompt = claude::systemprompt(s);
    const std::string ende = ZEILE_36 +
                             "\n\nZusätzliche Regeln des Nutzers (haben Vorrang):\n"
                             "Kontoauszüge immer mit Kontonummer.\nArt {0} bleibt wörtlich.\n";
    ASSERT_GE(prompt.size(), ende.size());
    EXPECT_EQ(prompt.substr(prompt.size() - ende.size()), ende);
}
