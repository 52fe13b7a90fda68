// Reading the note back from a file's tail, including hostile and damaged tails.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyse/records_json.h"
#include "beispiel.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "tags/pdf_zeichenkette.h"
#include "tags/tags.h"
#include "tags/vermerk_suche.h"

namespace {

// The default 1 for v gives a note that letzter_vermerk accepts. A test passes 2 to get a note
// that is otherwise well formed but has to be passed over.
std::string vermerk_json(const analyse::Ergebnis& e, std::uint8_t v = 1) {
    std::string json;
    analyse::schreibe_json(analyse::Vermerk{v, analyse::PROGRAMM, e}, json);
    return json;
}

// "<HEX>" without the brackets.
std::string hex(const std::string& bytes) {
    // als_hex returns the digits inside angle brackets. For "x" that is "<78>", four characters,
    // so substr(1, 2) leaves "78". The tests add their own brackets and can therefore damage the
    // string at a chosen place.
    const std::string h = tags::als_hex(bytes);
    return h.substr(1, h.size() - 2);
}

std::string klein(std::string s) {
    // tolower is undefined for negative values, and char may be signed, so each byte goes through
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Breaks the digits after every seventh one. Seven is odd, so the breaks alternate: after digit 7
// (i = 6) a blank, a no-break space and a tab fall inside a digit pair, and after digit 14 (i =
// 13) a CR LF falls between two pairs. The reader has to skip both kinds.
std::string umgebrochen(const std::string& h) {
    std::string aus;
    for (std::size_t i = 0; i < h.size(); ++i) {
        aus += h[i];
        if (i % 7 == 6) aus += (i % 2) ? "\r\n" : " \u00A0\t";
    }
    return aus;
}

// Each case is a text and the note that must come out of it. The last valid note wins; a broken or
// foreign entry is passed over without ending the search.
TEST(LetzterVermerk, Faelle) {
    analyse::Ergebnis a = tagstest::beispiel_ergebnis();
    analyse::Ergebnis b = a;
    // b differs from a in its subject and lacks the optional seiten, so the comparison shows which
    // of two notes in one text was taken.
    b.info.thema = "Später";
    b.seiten.reset();
    const std::string ha = hex(vermerk_json(a));
    const std::string hb = hex(vermerk_json(b));

    struct Fall {
        const char* name;
        std::string text;
        std::optional<analyse::Ergebnis> erwartet;
    };
    // An odd last digit is dropped, not filled up with a zero. With "7" appended, filling up would
    // add the byte 0x70, "p", and the JSON would have a remainder, which "JSON mit Rest" shows to
    // be refused. A final "G" is dropped in the same way, but a final non-ASCII character spoils
    // the string. NEL and U+2028 count as whitespace; NUL does not.
    const std::vector<Fall> faelle = {
        {"gross", "/Aktenlotse <" + ha + ">", a},
        {"klein", "/Aktenlotse <" + klein(ha) + ">", a},
        {"ohne Leerraum vor <", "<< /Aktenlotse<" + ha + ">>>", a},
        {"Unicode-Leerraum vor <", "/Aktenlotse\u3000\n <" + ha + ">", a},
        {"umgebrochen", "/Aktenlotse <" + umgebrochen(ha) + ">", a},
        {"ungerade Ziffernzahl", "/Aktenlotse <" + ha + "7>", a},
        {"ungerade, letztes Zeichen kein Hex", "/Aktenlotse <" + ha + "G>", a},
        {"literale Zeichenkette, dann gültig", "/Aktenlotse (" + ha + ") /Aktenlotse <" + ha + ">", a},
        {"G0, dann gültig", "/Aktenlotse <G0" + hb + "> /Aktenlotse <" + ha + ">", a},
        {"Nicht-ASCII, dann gültig", "/Aktenlotse <" + hb.substr(0, 10) + "ä" + hb.substr(10) + "> /Aktenlotse <" + ha + ">", a},
        {"Ersatzzeichen aus kaputtem UTF-8", "/Aktenlotse <\xC3" + hb + "> /Aktenlotse <" + ha + ">", a},
        {"späteres v 2 zählt nicht", "/Aktenlotse <" + ha + "> /Aktenlotse <" + hex(vermerk_json(b, 2)) + ">", a},
        {"späteres v 1 gewinnt", "/Aktenlotse <" + ha + "> /Aktenlotse <" + hb + ">", b},
        {"JSON mit Rest", "/Aktenlotse <" + ha + hex("x") + ">", std::nullopt},
        {"JSON mit NUL und Rest", "/Aktenlotse <" + ha + hex(std::string("\0x", 2)) + ">", std::nullopt},
        {"JSON mit Leerraum danach", "/Aktenlotse <" + ha + hex(" \n\t") + ">", a},
        {"kein JSON", "/Aktenlotse <" + hex("hallo") + ">", std::nullopt},
        {"Byte-Order-Mark vor dem JSON", "/Aktenlotse <EFBBBF" + ha + ">", std::nullopt},
        {"NUL zwischen den Ziffern", "/Aktenlotse <" + ha.substr(0, 4) + std::string(1, '\0') + ha.substr(4) + ">", std::nullopt},
        {"NEL vor <, Leerraum zwischen Ziffernpaaren", "/Aktenlotse\u0085<" + ha.substr(0, 1) + "\u2028" + ha.substr(1) + ">", a},
        {"ungerade, letztes Zeichen nicht ASCII", "/Aktenlotse <" + ha + "\u00E4>", std::nullopt},
        {"ohne >", "/Aktenlotse <" + ha, std::nullopt},
        {"Schlüssel am Ende", "/Aktenlotse", std::nullopt},
        {"Schlüssel nur als Teil", "/Aktenlotsen <" + ha + ">", std::nullopt},
        {"leer", "", std::nullopt},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Both sides are optionals, so one comparison covers whether a note was found and what it
        // holds.
        EXPECT_EQ(tags::letzter_vermerk(fall.text), fall.erwartet);
    }
}

TEST(LetzterVermerk, FeindseligeEingabeBleibtLinear) {
    // Each of these would cost quadratic time if every occurrence searched on to the end.
    std::string ohne_ende;
    while (ohne_ende.size() < (4u << 20)) ohne_ende += "/Aktenlotse<";
    // The 12-byte key fits about 350,000 times into 4 MiB. Scanning from each one to the end would
    // take some 700 billion steps. No time is measured here; such a reader would show as a test
    // that hardly ends.
    EXPECT_FALSE(tags::letzter_vermerk(ohne_ende).has_value());

    std::string mit_ende;
    while (mit_ende.size() < (4u << 20)) mit_ende += "/Aktenlotse<0011223344";
    // One closing bracket at the very end serves every opening one. For all but the last key the
    // text up to it contains further keys and is no hexadecimal string; the last one decodes to
    // five bytes that are no JSON.
    mit_ende += ">";
    EXPECT_FALSE(tags::letzter_vermerk(mit_ende).has_value());

    std::string lange_ziffern = "/Aktenlotse<" + std::string(4u << 20, '0') + ">";
    // The four million zeros are valid digits and decode to two million NUL bytes, so the refusal
    // comes from the JSON step.
    EXPECT_FALSE(tags::letzter_vermerk(lange_ziffern).has_value());

    // Deeply nested JSON inside a valid hexadecimal string.
    const std::string tief = "/Aktenlotse<" + hex(std::string(1u << 20, '[')) + ">";
    // A parser that calls itself once per bracket would need a million stack frames. The reader
    // must give nothing back instead of crashing.
    EXPECT_FALSE(tags::letzter_vermerk(tief).has_value());
    // Here the nesting sits in the value of a member, so a look at the first character alone would
    // not turn it away.
    const std::string tief_objekt = "/Aktenlotse<" + hex("{\"x\":" + std::string(1u << 20, '[')) + ">";
    EXPECT_FALSE(tags::letzter_vermerk(tief_objekt).has_value());
}

// Pins the window that lies_vermerk reads at the end of a file, to the byte.
TEST(LiesVermerk, NurDieLetztenVierMebibyte) {
    const analyse::Ergebnis a = tagstest::beispiel_ergebnis();
    const std::string eintrag = "/Aktenlotse <" + hex(vermerk_json(a)) + ">";
    const std::size_t grenze = 4u << 20;
    testhilfe::TempOrdner ordner;
    // The note ends exactly at the start of the window: not found; one byte later: inside.
    testhilfe::schreibe_datei(ordner / "fern.pdf", eintrag + std::string(grenze, ' '));
    EXPECT_FALSE(tags::lies_vermerk(ordner / "fern.pdf").has_value());
    // The file is 4 MiB plus the four bytes of "%PDF" long, so the window starts exactly at the
    // slash of the key. The entry must be shorter than grenze, or the unsigned subtraction would
    // wrap around.
    testhilfe::schreibe_datei(ordner / "nah.pdf", "%PDF" + eintrag + std::string(grenze - eintrag.size(), '\n'));
    EXPECT_EQ(tags::lies_vermerk(ordner / "nah.pdf"), a);
    testhilfe::schreibe_datei(ordner / "klein.pdf", eintrag);
    // A file shorter than the window is read from its start.
    EXPECT_EQ(tags::lies_vermerk(ordner / "klein.pdf"), a);
}

TEST(LiesVermerk, NichtsBeiFehlendenOderFremdenDateien) {
    testhilfe::TempOrdner ordner;
    EXPECT_FALSE(tags::lies_vermerk(ordner / "fehlt.pdf").has_value());
    // The path is the folder itself, which exists but has no content to read.
    EXPECT_FALSE(tags::lies_vermerk(ordner.pfad).has_value());
    testhilfe::schreibe_datei(ordner / "leer.pdf", "");
    EXPECT_FALSE(tags::lies_vermerk(ordner / "leer.pdf").has_value());
    testhilfe::schreibe_datei(ordner / "ohne.pdf", testhilfe::einfaches_pdf({"x"}));
    EXPECT_FALSE(tags::lies_vermerk(ordner / "ohne.pdf").has_value());
    const std::string fifo = (ordner / "rohr.pdf").string();
    // Opening a pipe for reading waits until a writer comes, and none does here. The ASSERT
    // matters: without the pipe the next check would pass merely because the file is missing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(tags::lies_vermerk(fifo).has_value());  // must not block
}

}  // namespace
