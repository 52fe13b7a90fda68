/*
 * Checks the JSON reader from text to typed value. A text becomes a tree of Wert nodes, either
 * whole through parse or piece by piece through a callback that receives single members. Failures
 * come back as results whose message is compared word for word, with line and column where there
 * is a text to point into. The helper zerlegt puts a text into a temporary file so that the
 * streaming reader can be tested with plain strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "jsonwert/datei.h"
#include "jsonwert/struktur.h"
#include "jsonwert/wert.h"

namespace {

using jsonwert::Art;

// Members are kept as a list in the order of the text, not as a map, so both entries named "b"
// survive, at positions 0 and 2.
TEST(JsonWert, KeepsMemberOrderAndRepeatedKeys) {
    auto w = jsonwert::parse(R"( {"b":1,"a":[true,null,"x"],"b":{"c":-2.5}} )");
    ASSERT_TRUE(w) << w.fehler();
    ASSERT_EQ(w->art, Art::Objekt);
    ASSERT_EQ(w->glieder.size(), 3u);
    EXPECT_EQ(w->glieder[0].schluessel, "b");
    EXPECT_EQ(w->glieder[1].schluessel, "a");
    EXPECT_EQ(w->glieder[2].schluessel, "b");
    // Which field holds a number depends on its form: the 1 is read from vorzeichenlos, the -2.5
    // further down from gleitkomma.
    EXPECT_EQ(w->glieder[0].wert.vorzeichenlos, 1u);
    const auto& liste = w->glieder[1].wert.liste;
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_TRUE(liste[0].wahrheit);
    EXPECT_EQ(liste[1].art, Art::Null);
    EXPECT_EQ(liste[2].text, "x");
    EXPECT_DOUBLE_EQ(w->glieder[2].wert.glieder[0].wert.gleitkomma, -2.5);
}

TEST(JsonWert, SyntaxErrorsNameLineAndColumn) {
    using namespace std::string_literals;
    // The text is a std::string because some cases contain a NUL byte, at which a plain C string
    // would end.
    struct Fall {
        std::string text;
        const char* fehler;
    };
    // Lines and columns count from 1, and the column is that of the offending byte. In the second
    // line of the "b" case, two spaces, the three characters of the key and another space come
    // first, so the 2 found instead of the colon is at column 7. When the text ends too early, the
    // column is that of the last byte: 4 for "[1,2", and 0 for an empty text.
    const Fall faelle[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        // A NUL byte does not end the text: what follows a complete value is trailing.
        {"{\"a\":1}\0x"s, "trailing characters at line 1 column 8"},
        {"[1]\n \0"s, "trailing characters at line 2 column 2"},
        {"7\0"s, "trailing characters at line 1 column 2"},
        {"\"a\0\""s, "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"{\"a\":1,\n  \"b\" 2}", "expected `:` at line 2 column 7"},
        {"[1,2", "EOF while parsing a list at line 1 column 4"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"tru", "expected ident at line 1 column 3"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"[\"a\xFF\"]", "invalid unicode code point at line 1 column 4"},
    };
    for (const Fall& f : faelle) {
        auto w = jsonwert::parse(f.text);
        ASSERT_FALSE(w) << f.text;
        EXPECT_EQ(w.fehler(), f.fehler) << f.text;
        // The callback accepts every member, so a refusal here comes from the text itself.
        EXPECT_FALSE(jsonwert::parse_glieder(f.text, [](jsonwert::Glied&) -> gemein::Erfolg { return {}; })) << f.text;
    }
}

TEST(JsonWert, DeepNestingIsRefusedWithoutCrash) {
    // 127 levels are the deepest accepted nesting. The 128th bracket is refused, hence column 128
    // below, and the remaining brackets of the 200000 are not descended into.
    EXPECT_TRUE(jsonwert::parse(std::string(127, '[') + std::string(127, ']')));
    auto tief = jsonwert::parse(std::string(200000, '['));
    ASSERT_FALSE(tief);
    EXPECT_EQ(tief.fehler(), "recursion limit exceeded at line 1 column 128");
    // The library itself parses 500 levels, so von_json has to apply the limit on its own. It
    // works on a finished value without a text, and its message names no position.
    auto json = nlohmann::json::parse(std::string(500, '[') + std::string(500, ']'));
    auto w = jsonwert::von_json(json);
    ASSERT_FALSE(w);
    EXPECT_EQ(w.fehler(), "recursion limit exceeded");
}

TEST(JsonWert, ValuesInErrorTexts) {
    struct Fall {
        const char* text;
        const char* beschreibung;
    };
    // Floating point numbers keep a mark of their kind: 100.0 retains its decimal place. "-0" is
    // read as floating point, because an integer has no negative zero. Strings are shown with
    // their escapes put back.
    const Fall faelle[] = {
        {"null", "null"},          {"true", "boolean `true`"},      {"-7", "integer `-7`"},
        {"18", "integer `18`"},    {"1.5", "floating point `1.5`"}, {"100.0", "floating point `100.0`"},
        {"1e20", "floating point `1e20`"}, {"-0", "floating point `-0.0`"},
        {"1.25e-7", "floating point `1.25e-7`"}, {"\"a\\\"\\n\"", "string \"a\\\"\\n\""},
        {"[]", "sequence"},        {"{}", "map"},
    };
    for (const Fall& f : faelle) {
        auto w = jsonwert::parse(f.text);
        ASSERT_TRUE(w) << f.text;
        EXPECT_EQ(jsonwert::unerwartet(*w), f.beschreibung) << f.text;
    }
}

TEST(JsonWert, IntegerReadersCheckRange) {
    const jsonwert::Leser ohne_ort;
    auto zahl = [](const char* t) { return jsonwert::parse(t).wert(); };
    EXPECT_EQ(*jsonwert::lies_u64(ohne_ort, zahl("18446744073709551615")), UINT64_MAX);
    // One more than UINT64_MAX no longer fits an integer and is parsed as floating point, so the
    // complaint is about the type. The -1 and the 300 below remain integers and fail on their
    // value.
    EXPECT_EQ(jsonwert::lies_u64(ohne_ort, zahl("18446744073709551616")).fehler(),
              "invalid type: floating point `1.8446744073709552e19`, expected u64");
    EXPECT_EQ(jsonwert::lies_u64(ohne_ort, zahl("-1")).fehler(), "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(jsonwert::lies_u8(ohne_ort, zahl("300")).fehler(), "invalid value: integer `300`, expected u8");
    EXPECT_EQ(*jsonwert::lies_u8(ohne_ort, zahl("255")), 255);
}

// A file made of the text, read by the streaming reader.
gemein::Resultat<jsonwert::Wert> zerlegt(const std::string& text,
                                         const std::function<gemein::Erfolg(jsonwert::Glied&)>& je_glied) {
    std::FILE* datei = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), datei);
    // After writing, the position is at the end of the file. C also requires repositioning between
    // writing to a stream and reading from it.
    std::rewind(datei);
    // Chooses what is taken apart: in an object the member "teile", in an array the element at
    // index 1. Array elements come without a key, whereas an empty key is present and merely
    // differs from "teile".
    const auto nach_namen = [](std::optional<std::string_view> schluessel, std::size_t index) {
        return schluessel ? *schluessel == "teile" : index == 1;
    };
    auto w = jsonwert::lies_datei_zerlegt(datei, nach_namen, je_glied);
    std::fclose(datei);
    return w;
}

TEST(JsonDatei, HandsOutTheMembersOfTheChosenObjectsInsideTheRoot) {
    std::vector<std::string> gesehen;
    const auto merke = [&](jsonwert::Glied& g) -> gemein::Erfolg {
        // Notes the key and the length of the member's list, so a repeated key can be told apart:
        // "x=1" first, "x=0" later.
        gesehen.push_back(g.schluessel + "=" + std::to_string(g.wert.liste.size()));
        return {};
    };
    // Only the "teile" directly below the root is handed out. The one inside "b" lies deeper and
    // stays in the tree.
    auto w = zerlegt(R"({"a":-1,"teile":{"x":[1],"y":[1,2],"x":[]},"b":{"teile":{"z":[]}},"":{"w":[]}})", merke);
    ASSERT_TRUE(w) << w.fehler();
    EXPECT_EQ(gesehen, (std::vector<std::string>{"x=1", "y=2", "x=0"}));
    // The member taken apart keeps its place in the root, so all four are still counted.
    ASSERT_EQ(w->glieder.size(), 4u);
    EXPECT_EQ(w->glieder[0].wert.art, jsonwert::Art::Ganzzahl);
    EXPECT_TRUE(w->glieder[1].wert.glieder.empty());   // taken apart: stays empty
    EXPECT_EQ(w->glieder[2].wert.glieder.size(), 1u);  // deeper objects are kept
    EXPECT_EQ(w->glieder[3].wert.glieder.size(), 1u);  // an empty key is no array position
    gesehen.clear();
    ASSERT_TRUE(zerlegt(R"( ["q",{"x":[]},{"y":[]}] )", merke));
    // Index 1 of the array is the object with "x". The one with "y" is at index 2 and is not
    // handed out.
    EXPECT_EQ(gesehen, std::vector<std::string>{"x=0"});
    // An error returned by the callback becomes the result of the whole read, with its text
    // unchanged.
    EXPECT_EQ(zerlegt(R"({"teile":{"x":1}})", [](jsonwert::Glied&) -> gemein::Erfolg { return gemein::fehler("halt"); })
                  .fehler(),
              "halt");
    // What strict JSON refuses.
    for (const std::string& kaputt : std::vector<std::string>{"", "{} x", "\xef\xbb\xbf{}", "{\"a\":\"\xff\"}", "[1,]", "{'a':1}", "[01]", "[\"\\ud800\"]",
                                     std::string(200, '[') + std::string(200, ']')})
        EXPECT_FALSE(zerlegt(kaputt, merke)) << kaputt;
}

}  // namespace
