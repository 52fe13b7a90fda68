/*
 * Checks the JSON form of Info, Ergebnis and Vermerk in both directions. The writer side is
 * compared with literal text and with the output of nlohmann::json, and the readers must return an
 * equal record from what the writer produced. Further tests feed hand-written text to the readers
 * to fix which object and array forms they accept, along with the exact error wording and column.
 * The final ones read from an already parsed tree, where errors carry no position, and from
 * damaged bytes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analyse/records_json.h"

namespace {

using namespace analyse;

// Mixes characters that must be escaped (quotes, backslash, control characters) with ones that
// must pass through (umlauts, the arrow, the slash), so one record serves the writer, round-trip
// and damage tests.
Ergebnis beispiel() {
    Ergebnis e;
    e.info.erkennbar = true;
    e.info.datum = "2024-03-XX";
    e.info.art = "Rechnung";
    e.info.thema = "Heizöl → Tank";
    e.info.absender = "Müller \"&\" Söhne\\/";
    e.info.personen = {"MM", "AB"};
    e.info.schlagwoerter = {"Öl"};
    e.info.zusammenfassung = "Zeile1\nZeile2\tTab\x01\x1f\b\f\r";
    e.info.sammelscan = false;
    e.info.sicherheit = "hoch";
    e.weg = "Textebene";
    e.seiten = 3;
    return e;
}

// schreibe_json appends to its target, hence the fresh string.
std::string json_von(const Ergebnis& e) {
    std::string aus;
    schreibe_json(e, aus);
    return aus;
}

TEST(RecordsJson, WritesCompactFormInFieldOrder) {
    Ergebnis e;
    // Default values are written out rather than omitted, and a missing page count appears as
    // null.
    EXPECT_EQ(json_von(e),
              R"({"info":{"erkennbar":false,"datum":"","art":"","thema":"","absender":"","personen":[],)"
              R"("schlagwoerter":[],"zusammenfassung":"","sammelscan":false,"sicherheit":""},"weg":"","seiten":null})");
    Vermerk v;
    v.programm = PROGRAMM;
    v.ergebnis.seiten = 12;
    // Text already in the target must survive, which shows that the writer appends.
    std::string aus = "vorher";
    schreibe_json(v, aus);
    // rfind with start position 0 can match only at the beginning, so this is a prefix check.
    EXPECT_EQ(aus.rfind("vorher{\"v\":1,\"programm\":\"Aktenlotse 2.2.4\",\"ergebnis\":{\"info\":", 0), 0u);
    EXPECT_NE(aus.find("\"seiten\":12}}"), std::string::npos);
    EXPECT_EQ(aus.back(), '}');
}

TEST(RecordsJson, EscapesOnlyWhatJsonRequires) {
    Info i = beispiel().info;
    std::string aus;
    schreibe_json(i, aus);
    EXPECT_NE(aus.find(R"("thema":"Heizöl → Tank")"), std::string::npos);
    EXPECT_NE(aus.find(R"("absender":"Müller \"&\" Söhne\\/")"), std::string::npos);
    EXPECT_NE(aus.find(R"("zusammenfassung":"Zeile1\nZeile2\tTab\u0001\u001f\b\f\r")"), std::string::npos);
}

TEST(RecordsJson, DirectWriterGivesTheTextOfAJsonLibrary) {
    // Control characters, U+007F, non-BMP characters and broken UTF-8 as a JSON library writes them.
    Ergebnis e = beispiel();
    // The literal holds 15 bytes, so a length of 16 takes in its terminating null and the topic
    // ends in U+0000. The stray 0xFF and 0xC3 and the encoded surrogate ED A0 80 are the broken
    // UTF-8.
    e.info.thema = std::string("a\x7f\xf0\x9f\x93\x84 \xff\xc3 \xed\xa0\x80 z", 16);
    e.info.personen = {"", std::string("\0x", 2)};
    e.info.sammelscan = true;
    // The largest 64-bit unsigned value, which a signed or floating-point path would not write
    // correctly.
    e.seiten = 18446744073709551615ull;
    // ordered_json keeps insertion order; plain json would sort the keys and the texts could not
    // match.
    nlohmann::ordered_json info = {{"erkennbar", true},
                                   {"datum", e.info.datum},
                                   {"art", e.info.art},
                                   {"thema", e.info.thema},
                                   {"absender", e.info.absender},
                                   {"personen", e.info.personen},
                                   {"schlagwoerter", e.info.schlagwoerter},
                                   {"zusammenfassung", e.info.zusammenfassung},
                                   {"sammelscan", true},
                                   {"sicherheit", e.info.sicherheit}};
    nlohmann::ordered_json baum = {{"info", info}, {"weg", e.weg}, {"seiten", *e.seiten}};
    // -1 asks for compact output and false leaves non-ASCII characters unescaped. The replace
    // handler writes U+FFFD for broken UTF-8, where the default one would throw.
    EXPECT_EQ(json_von(e), baum.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

TEST(RecordsJson, RoundTripsEveryRecord) {
    const Ergebnis voll = beispiel();
    Ergebnis ohne_seiten = voll;
    ohne_seiten.seiten.reset();
    // Covers a page count, none, and a record of defaults throughout, so null and empty arrays are
    // read back as well.
    for (const Ergebnis& e : {voll, ohne_seiten, Ergebnis{}}) {
        auto zurueck = lies_ergebnis_text(json_von(e));
        ASSERT_TRUE(zurueck) << zurueck.fehler();
        EXPECT_EQ(*zurueck, e);
    }
    Vermerk v{1, PROGRAMM, voll};
    std::string aus;
    schreibe_json(v, aus);
    auto zurueck = lies_vermerk_bytes(aus);
    ASSERT_TRUE(zurueck) << zurueck.fehler();
    EXPECT_EQ(*zurueck, v);
}

// Bare members without the enclosing braces, 150 characters long, so that each case can add its
// own date member and closing brace; the columns expected below depend on this length.
const char* const INFO_OHNE_DATUM =
    R"("erkennbar":true,"art":"A","thema":"T","absender":"S","personen":[],"schlagwoerter":["x"],)"
    R"("zusammenfassung":"Z","sammelscan":false,"sicherheit":"hoch")";

TEST(RecordsJson, ObjectFormRules) {
    // The object is left open on purpose: the text appended below puts the extra member "z" inside
    // it and then closes it, so unknown members are tested at both levels.
    const std::string mit_datum = std::string("{") + INFO_OHNE_DATUM + R"(,"datum":"2024-01-02")";
    // Members in any order, extra members of any shape skipped, missing page count absent.
    auto e = lies_ergebnis_text(R"( {"x":[1,{"y":[null]}],"weg":"W","info":)" + mit_datum +
                                R"(,"z":{"q":[[]]}}} )");
    ASSERT_TRUE(e) << e.fehler();
    EXPECT_EQ(e->info.datum, "2024-01-02");
    EXPECT_EQ(e->info.schlagwoerter, std::vector<std::string>{"x"});
    EXPECT_FALSE(e->seiten.has_value());

    struct Fall {
        std::string text;
        std::string fehler;
    };
    // Columns count from 1. A wrong scalar is reported at its last character, a missing field or
    // short array at the character before the closing bracket. For the duplicate, 9 + 150
    // characters lead up to the first date, its member takes 12, and the second key ends 8 later,
    // at 179. "Datum" does not count as "datum", since names are case-sensitive. Records may also
    // come as arrays in field order, but then all elements are needed, even the page count that an
    // object may omit. A null byte after the value counts as trailing content.
    const std::vector<Fall> faelle = {
        {std::string("{\"info\":{") + INFO_OHNE_DATUM + R"(,"Datum":"2024"},"weg":"W"})",
         "missing field `datum` at line 1 column 174"},
        {std::string("{\"info\":{") + INFO_OHNE_DATUM + R"(,"datum":"1","datum":"2"},"weg":"W"})",
         "duplicate field `datum` at line 1 column 179"},
        {R"({"info":[true,"","","","",[],[],"",false],"weg":""})",
         "invalid length 9, expected struct Info with 10 elements at line 1 column 40"},
        {R"([[true,"","","","",[],[],"",false,""],"W"])",
         "invalid length 2, expected struct Ergebnis with 3 elements at line 1 column 41"},
        {R"([[true,"","","","",[],[],"",false,""],"W",1,2])", "trailing characters at line 1 column 45"},
        {std::string(R"([[true,"","","","",[],[],"",false,""],"W",1])") + '\0' + "x",
         "trailing characters at line 1 column 45"},
        {R"("text")", "invalid type: string \"text\", expected struct Ergebnis at line 1 column 6"},
        {R"({"info":5})", "invalid type: integer `5`, expected struct Info at line 1 column 9"},
        {R"([[1],"W",null])", "invalid type: integer `1`, expected a boolean at line 1 column 3"},
        {R"([[true,"","","","",{},[],"",false,""],"W",null])",
         "invalid type: map, expected a sequence at line 1 column 19"},
        {R"([[true,"","","","",[],[],"",false,""],"W",-3])",
         "invalid value: integer `-3`, expected u64 at line 1 column 44"},
        {R"([[true,"","","","",[],[],"",false,""],"W",1.0])",
         "invalid type: floating point `1.0`, expected u64 at line 1 column 45"},
    };
    for (const Fall& f : faelle) {
        auto r = lies_ergebnis_text(f.text);
        ASSERT_FALSE(r) << f.text;
        EXPECT_EQ(r.fehler(), f.fehler) << f.text;
    }
}

TEST(RecordsJson, NoteVersionMustFitOneByte) {
    // The note is an object while the records inside it are arrays; the two forms may be mixed.
    const std::string rest = R"(,"programm":"P","ergebnis":[[true,"","","","",[],[],"",false,""],"W",null]})";
    auto zwei = lies_vermerk_bytes("{\"v\":2" + rest);
    ASSERT_TRUE(zwei) << zwei.fehler();
    // The reader checks the range of the version but not its value: 2 is returned as it stands,
    // although new notes are written with 1.
    EXPECT_EQ(zwei->v, 2);
    auto dreihundert = lies_vermerk_bytes("{\"v\":300" + rest);
    ASSERT_FALSE(dreihundert);
    // 300 exceeds 255, the largest value of a u8, and its last digit is the eighth character of
    // the text.
    EXPECT_EQ(dreihundert.fehler(), "invalid value: integer `300`, expected u8 at line 1 column 8");
}

TEST(RecordsJson, ReadsParsedAnswerWithoutPosition) {
    const auto json = nlohmann::json::parse(R"({"erkennbar":true,"datum":"","art":"","thema":"","absender":"",)"
                                            R"("personen":[],"schlagwoerter":[],"zusammenfassung":"",)"
                                            R"("sammelscan":"nein","sicherheit":""})");
    // Parsing to nlohmann::json discards the text positions, so the error below ends without line
    // and column.
    auto baum = jsonwert::von_json(json);
    ASSERT_TRUE(baum);
    auto info = lies_info(*baum);
    ASSERT_FALSE(info);
    EXPECT_EQ(info.fehler(), "invalid type: string \"nein\", expected a boolean");
    // Indexes start at 0 in the order the fields are written, so the eighth field has index 7; a
    // differently capitalised name is not found.
    EXPECT_EQ(feld_nach_name("zusammenfassung"), 7u);
    EXPECT_EQ(feld_nach_name("Datum"), std::nullopt);
}

TEST(RecordsJson, HostileBytesGiveErrors) {
    const std::string gut = json_von(beispiel());
    // Cuts the text at 0, 7, 14 and so on, always short of its full length; n = 0 also covers
    // empty input.
    for (std::size_t n = 0; n < gut.size(); n += 7) EXPECT_FALSE(lies_ergebnis_bytes(gut.substr(0, n))) << n;
    std::string kaputt = gut;
    // Replaces one letter with a UTF-8 lead byte followed by "(", which is no continuation byte;
    // the JSON around it stays well formed.
    kaputt.replace(kaputt.find("Rechnung"), 1, "\xC3\x28");
    EXPECT_FALSE(lies_ergebnis_bytes(kaputt));
    // About a million open brackets: the parser has to return an error rather than exhaust the
    // stack through recursion.
    EXPECT_FALSE(lies_ergebnis_bytes(std::string(1 << 20, '[')));
    // The explicit length is needed, as the string would otherwise end at the first null and be
    // empty.
    EXPECT_FALSE(lies_ergebnis_bytes(std::string("\0\0\0", 3)));
}

}  // namespace
