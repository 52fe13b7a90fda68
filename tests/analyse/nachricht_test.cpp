/*
 * Checks how nachrichtenbloecke turns a document's content into message blocks, and what answer
 * schema goes with them. Content blocks come first in their given order, with a heading put before
 * text, and one closing text block follows with the file name, folder, page count and any hints.
 * The table test varies name, readability and folder to pin down which lines the closing block
 * gets. The last test compares the whole schema as a JSON value.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "analyse/frage_claude.h"

using analyse::nachrichtenbloecke;
using claude::Inhaltsblock;

namespace {

// get_if gives null for a PDF or image block; the placeholder then turns a wrong block type into a
// failed comparison instead of a null access.
std::string text_von(const Inhaltsblock& block) {
    const auto* text = std::get_if<Inhaltsblock::Text>(&block.wert);
    return text ? text->text : "<kein Text>";
}

// Has no blocks and no page count, so the message consists of the closing block alone.
inhalt::Inhalt nichts_lesbar() {
    inhalt::Inhalt i;
    i.weg = "nur Dateiname";
    i.nichts_lesbar = true;
    return i;
}

// Both hints start with a line break because they are appended to the name line; when both apply,
// this one comes first.
const std::string HINWEIS_LEER = "\nVom Inhalt ist nichts lesbar \u2013 nur Name und Ablageort stehen zur Verf\u00fcgung.";
const std::string HINWEIS_SCHEMA =
    "\nDer Dateiname folgt bereits dem Schema \u201eJJJJ-MM-TT Art Thema Absender Personen\" \u2013 zerlege ihn in "
    "die Bausteine, ohne etwas zu erfinden. erkennbar: true.";

}  // namespace

TEST(Nachricht, InhaltsbloeckeUndSchlussblock) {
    inhalt::Inhalt inhalt;
    inhalt.weg = "Claude liest PDF (Auszug)";
    inhalt.seiten = 12;
    inhalt.bloecke = {{Inhaltsblock::Pdf{"%PDF-1.4 bytes"}}, {Inhaltsblock::Text{"abc"}},
                      {Inhaltsblock::Bild{"\x89PNG", "image/png"}}};
    const inhalt::Inhalt kopie = inhalt;

    const std::vector<Inhaltsblock> bloecke = nachrichtenbloecke("scan0001.pdf", inhalt, "Akten/Bank");
    // Three content blocks plus the closing one. ASSERT stops the test here, since the indexing
    // below would run past the end of a shorter vector.
    ASSERT_EQ(bloecke.size(), 4u);
    EXPECT_EQ(bloecke[0], inhalt.bloecke[0]);
    EXPECT_EQ(text_von(bloecke[1]), "Inhalt des Dokuments:\nabc");
    EXPECT_EQ(bloecke[2], inhalt.bloecke[2]);
    EXPECT_EQ(text_von(bloecke[3]), "Bisheriger Dateiname: scan0001.pdf\nBisheriger Ablageort: Akten/Bank\nSeitenzahl: 12");
    EXPECT_EQ(inhalt.bloecke, kopie.bloecke);  // the caller's content stays as it was
}

TEST(Nachricht, SchlussblockJeNachLage) {
    struct Fall {
        std::string name;
        inhalt::Inhalt inhalt;
        std::string ablageort;
        std::string erwartet;
    };
    inhalt::Inhalt text;
    text.weg = "Text";
    text.bloecke = {{Inhaltsblock::Text{"x"}}};
    // The scheme hint needs two things: nothing readable, and a name with a date followed by
    // further parts. "XXXX-XX-XX Brief.pdf" qualifies with its unknown date, while
    // "2024-03-05.pdf" has a date alone and gets just the first hint. An empty folder or a missing
    // page count leaves its line out. In the last case one of the two blanks after the colon
    // belongs to the label and the other is the folder.
    const std::vector<Fall> faelle = {
        {"scan0001.pdf", nichts_lesbar(), "", "Bisheriger Dateiname: scan0001.pdf" + HINWEIS_LEER},
        {"2024-03-05 Brief Bank.pdf", nichts_lesbar(), "",
         "Bisheriger Dateiname: 2024-03-05 Brief Bank.pdf" + HINWEIS_LEER + HINWEIS_SCHEMA},
        {"XXXX-XX-XX Brief.pdf", nichts_lesbar(), "",
         "Bisheriger Dateiname: XXXX-XX-XX Brief.pdf" + HINWEIS_LEER + HINWEIS_SCHEMA},
        {"2024-03-05.pdf", nichts_lesbar(), "", "Bisheriger Dateiname: 2024-03-05.pdf" + HINWEIS_LEER},
        // With readable content a name in the scheme adds nothing.
        {"2024-03-05 Brief Bank.txt", text, "", "Bisheriger Dateiname: 2024-03-05 Brief Bank.txt"},
        // The folder is not trimmed: one blank still makes a line.
        {"notiz.txt", text, " ", "Bisheriger Dateiname: notiz.txt\nBisheriger Ablageort:  "},
    };
    for (const Fall& f : faelle) {
        const std::vector<Inhaltsblock> bloecke = nachrichtenbloecke(f.name, f.inhalt, f.ablageort);
        ASSERT_FALSE(bloecke.empty());
        EXPECT_EQ(bloecke.size(), f.inhalt.bloecke.size() + 1) << f.name;
        EXPECT_EQ(text_von(bloecke.back()), f.erwartet) << f.name;
    }
}

// Object members compare regardless of their order, but arrays do not: the sequence in "required"
// and "enum" has to match too. A new field must be added under both "properties" and "required"
// here, and because of "additionalProperties" an answer may not carry fields outside this list.
TEST(Nachricht, SchemaHatGenauDieZehnFelder) {
    const nlohmann::json erwartet = nlohmann::json::parse(R"({
        "type": "object",
        "properties": {
            "erkennbar": {"type": "boolean"},
            "datum": {"type": "string"},
            "art": {"type": "string"},
            "thema": {"type": "string"},
            "absender": {"type": "string"},
            "personen": {"type": "array", "items": {"type": "string"}},
            "schlagwoerter": {"type": "array", "items": {"type": "string"}},
            "zusammenfassung": {"type": "string"},
            "sammelscan": {"type": "boolean"},
            "sicherheit": {"type": "string", "enum": ["hoch", "mittel", "niedrig"]}
        },
        "required": ["erkennbar", "datum", "art", "thema", "absender", "personen", "schlagwoerter",
                     "zusammenfassung", "sammelscan", "sicherheit"],
        "additionalProperties": false
    })");
    EXPECT_EQ(analyse::INFO_SCHEMA, erwartet);
}
