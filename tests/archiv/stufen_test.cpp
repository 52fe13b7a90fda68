// The planning stages against the fake Claude: sender unification, naming per sender, structure
// and assignment, with their announcements, failed requests, cancels, and answers that are only
// trusted for the documents their request asked about.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "archiv/absender.h"
#include "archiv/benennung.h"
#include "archiv/entwuerfe.h"
#include "archiv/struktur.h"
#include "archiv/zuordnung.h"
#include "claude/systemprompt.h"
#include "hilfe/fake_claude.h"
#include "hilfe/planung_fake.h"
#include "werkstatt.h"

namespace {

using job::ProtokollArt;
using job::Protokollzeile;
using testhilfe::Planungsfake;
using testhilfe::Planungsstufe;
using werkstatt::info;

// Each test gets its own fake, channel and settings, so request counts and log lines start from
// zero. The cancel flag is atomic because an answer callback may set it while the stage under test
// is still reading it.
struct Stufe : ::testing::Test {
    testhilfe::FakeClaude claude;
    werkstatt::Kanal kanal;
    Settings settings = werkstatt::einstellungen();
    std::atomic<bool> abbrechen{false};

    // Under parallel requests the order of the recorded prompts is not fixed, so a caller should
    // check each text by itself and not by position.
    std::vector<std::string> prompts() const {
        std::vector<std::string> aus;
        for (const auto& a : claude.anfragen()) aus.push_back(testhilfe::prompttext(a));
        return aus;
    }
};

std::vector<std::string> absender(const std::vector<archiv::Dokument>& d) {
    std::vector<std::string> aus;
    for (const auto& x : d) aus.push_back(x.info.absender);
    return aus;
}

// An answer of the naming stage that renames every row: kind "K", topic "T{id}".
Planungsfake benenne_alle() {
    Planungsfake f;
    // The id is read from the prompt row and put into the topic, so a name that lands on the wrong
    // document shows up as a wrong number.
    f.benennung = [](const testhilfe::Promptzeile& z) { return std::pair{std::string("K"), "T" + std::to_string(z.id)}; };
    return f;
}

}  // namespace

TEST_F(Stufe, AbsenderWerdenVereinheitlicht) {
    Planungsfake f;
    // The callback matches "STADTWERKE" without blanks while the document holds " STADTWERKE ", so
    // the answer has to find its way back to the document by the trimmed name.
    f.absender = [](const std::string& alt) -> std::string {
        if (alt == "STADTWERKE" || alt == "Stadtwerke Musterstadt GmbH") return "Stadtwerke";
        return "";  // not answered
    };
    claude.beantworter(f);
    auto docs = werkstatt::dokumente({info("Stadtwerke", "a", "t"), info(" STADTWERKE ", "a", "t"),
                                      info("Stadtwerke Musterstadt GmbH", "a", "t"), info("AOK", "a", "t"),
                                      info("", "a", "t")});
    archiv::vereinheitliche_absender(docs, settings, kanal.an);
    // An empty reply leaves a sender as it was: "Stadtwerke" and "AOK" are not answered and keep
    // their names, and the document without a sender stays without one.
    EXPECT_EQ(absender(docs), (std::vector<std::string>{"Stadtwerke", "Stadtwerke", "Stadtwerke", "AOK", ""}));
    ASSERT_EQ(claude.anzahl(), 1u);
    const auto anfrage = claude.anfragen()[0];
    EXPECT_EQ(anfrage.system(), claude::systemprompt(settings));
    EXPECT_EQ(testhilfe::planungsstufe(anfrage), Planungsstufe::Absender);
    // Five documents give four senders: spellings that differ in case count separately here, and
    // the empty sender does not count.
    EXPECT_EQ(kanal.zeilen(), (std::vector<Protokollzeile>{{"Vereinheitlichen", "4 verschiedene Absender", ProtokollArt::Info}}));
}

TEST_F(Stufe, AbsenderAntwortGiltNurFuerGenannteAbsender) {
    // A blank "alt" names none of the listed senders: documents without one keep having none.
    claude.beantworter([](const testhilfe::FakeAnfrage&) {
        return testhilfe::erfolg({{"zuordnung",
                                   {{{"alt", "  "}, {"neu", "Finanzamt"}},
                                    {{"alt", "AOK"}, {"neu", "  "}},
                                    {{"alt", "Allianz"}, {"neu", 5}},
                                    {{"alt", " Allianz "}, {"neu", " Allianz Versicherung "}},
                                    {{"alt", "Unbekannt"}, {"neu", "Irgendwer"}},
                                    "kein Objekt"}}});
    });
    // "AOK" and "Allianz" are two different senders, which is enough for a request to be sent; the
    // last two documents are there to catch a blank "alt" being matched.
    auto docs = werkstatt::dokumente({info("AOK", "a", "t"), info("Allianz", "a", "t"), info("", "a", "t"),
                                      info(" ", "a", "t")});
    archiv::vereinheitliche_absender(docs, settings, kanal.an);
    // A blank "neu" leaves "AOK" alone. The number 5 is skipped without blocking the later valid
    // entry for Allianz, whose old and new names are both trimmed. The " " sender must come back
    // unchanged, neither trimmed nor filled with "Finanzamt".
    EXPECT_EQ(absender(docs), (std::vector<std::string>{"AOK", "Allianz Versicherung", "", " "}));
}

TEST_F(Stufe, AbsenderOhneZweiVerschiedeneOderMitFehler) {
    claude.sonst(testhilfe::api_fehler(400, "kaputt"));
    // After trimming, "AOK" and " AOK  " are one sender and the empty one does not count. With
    // fewer than two there is nothing to unify, so neither a request nor an announcement may
    // appear.
    auto zwei_gleiche = werkstatt::dokumente({info("AOK", "a", "t"), info(" AOK  ", "a", "t"), info("", "a", "t")});
    archiv::vereinheitliche_absender(zwei_gleiche, settings, kanal.an);
    EXPECT_EQ(claude.anzahl(), 0u);
    EXPECT_TRUE(kanal.zeilen().empty());

    auto docs = werkstatt::dokumente({info("AOK", "a", "t"), info("Allianz ", "a", "t")});
    archiv::vereinheitliche_absender(docs, settings, kanal.an);
    // A failed request changes nothing at all: even the trailing blank of "Allianz " survives.
    EXPECT_EQ(absender(docs), (std::vector<std::string>{"AOK", "Allianz "}));
    const auto fehler = kanal.zeilen(ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, "Absender vereinheitlichen");
    EXPECT_NE(fehler[0].detail.find("kaputt"), std::string::npos);
}

TEST_F(Stufe, BenennungBildetGruppenJeAbsender) {
    std::vector<analyse::Info> infos = {info("Einzeln", "a", "t"), info("Stadtwerke", "a", "t"),
                                        info("STADTWERKE", "a", "t"), info("Stadtwerke ", "a", "t"), info("", "a", "t")};
    // These documents take the positions 5 to 155, one more than the 150 that fit into one group.
    for (int i = 0; i < 151; ++i) infos.push_back(info("Viele", "Rechnung", "R" + std::to_string(i)));
    const auto docs = werkstatt::dokumente(infos);
    // Grouping ignores case but not blanks: 1 and 2 belong together, while 3, with its trailing
    // blank, stands alone.
    const auto gruppen = archiv::benennungsgruppen(docs);
    ASSERT_EQ(gruppen.size(), 3u);  // "stadtwerke " has one document and takes no part
    EXPECT_EQ(gruppen[0], (archiv::Gruppe{1, 2}));
    EXPECT_EQ(gruppen[1].size(), 150u);
    EXPECT_EQ(gruppen[1].front(), 5u);
    // The remainder of a split sender stays a group even with a single document. The minimum of
    // two applies to the sender, not to the piece.
    EXPECT_EQ(gruppen[2], (archiv::Gruppe{155}));

    claude.beantworter(benenne_alle());
    // The stage changes its documents in place, so a copy is renamed and docs keeps the old topics
    // for the comparison below.
    auto geaendert = docs;
    archiv::vereinheitliche_benennung(geaendert, settings, kanal.an, abbrechen);
    EXPECT_EQ(claude.anzahl(), 3u);
    // The count is of groups, that is requests, not of senders: two senders take part, but "Viele"
    // is split in two.
    EXPECT_EQ(kanal.zeilen(), (std::vector<Protokollzeile>{{"Einheitliche Benennung", "3 Absender-Gruppen", ProtokollArt::Info}}));
    EXPECT_EQ(kanal.job.erledigt, 3u);
    for (std::size_t i = 0; i < geaendert.size(); ++i) {
        // Positions 0, 3 and 4 are the single sender, the one with the trailing blank and the
        // empty one; they must keep kind and topic.
        const bool in_gruppe = i == 1 || i == 2 || i >= 5;
        EXPECT_EQ(geaendert[i].info.art, in_gruppe ? "K" : "a") << i;
        EXPECT_EQ(geaendert[i].info.thema, in_gruppe ? "T" + std::to_string(i) : docs[i].info.thema) << i;
    }
    // The prompt names the sender as document 1 spells it, not as "STADTWERKE" of document 2.
    // Either sender is accepted for each prompt because the requests run in parallel.
    for (const std::string& p : prompts())
        EXPECT_TRUE(p.starts_with("Alle folgenden Dokumente stammen vom selben Absender (Stadtwerke).") ||
                    p.starts_with("Alle folgenden Dokumente stammen vom selben Absender (Viele)."));
}

TEST_F(Stufe, BenennungOhneGruppeFragtNichts) {
    // The two documents without a sender are equal to each other, yet they must not form a group.
    auto docs = werkstatt::dokumente({info("A", "a", "t"), info("B", "a", "t"), info("", "a", "t"), info("", "a", "t")});
    archiv::vereinheitliche_benennung(docs, settings, kanal.an, abbrechen);
    EXPECT_EQ(claude.anzahl(), 0u);
    EXPECT_TRUE(kanal.zeilen().empty());
    EXPECT_EQ(kanal.job.erledigt, 0u);
}

TEST(Benennung, AntwortGiltNurFuerDieGruppeLeereArtBleibtLeeresThemaGilt) {
    auto docs = werkstatt::dokumente({info("S", "Rechnung", "Strom", "2023"), info("S", "Brief", "Gas"),
                                      info("S", "Mahnung", "Wasser"), info("X", "Brief", "Fremd")});
    // Document 3 exists but is left out of the group, so its entry in the answer tests membership
    // and not just the range of the ids.
    const archiv::Gruppe gruppe = {0, 1, 2};
    const nlohmann::json antwort = {
        {"eintraege",
         {{{"id", 0}, {"art", " Abrechnung "}, {"thema", " Strom Mai 2023 "}},
          {{"id", 1.0}, {"art", "X"}, {"thema", "X"}},
          {{"id", -1}, {"art", "X"}, {"thema", "X"}},
          {{"id", "1"}, {"art", "X"}, {"thema", "X"}},
          {{"id", 1}, {"art", "Rechnung"}},  // no topic: skipped whole
          {{"id", 2}, {"art", "  "}, {"thema", "Mai 2026"}},
          {{"id", 2}, {"art", "Zahlungserinnerung"}, {"thema", "  "}},  // a blank topic: the document has none
          {{"id", 3}, {"art", "Fremd"}, {"thema", "Fremd"}},           // not of this group
          {{"id", 99}, {"art", "X"}, {"thema", "X"}},
          "kein Objekt"}}};
    // Reading filters the answer against the group, and applying then writes what is left into the
    // documents in the order of the answer.
    archiv::wende_benennung_an(docs, archiv::lies_benennung(antwort, gruppe));
    EXPECT_EQ(docs[0].info.art, "Abrechnung");
    EXPECT_EQ(docs[0].info.thema, "Strom Mai 2023");
    // Document 1 is addressed by 1.0, by "1" and by an entry without a topic. None of these
    // counts, so both of its fields stay.
    EXPECT_EQ(docs[1].info.art, "Brief");
    EXPECT_EQ(docs[1].info.thema, "Gas");
    // Both entries for document 2 are applied in turn. The first keeps the kind, since its own is
    // blank, and sets the topic "Mai 2026"; the second sets the kind and clears that topic again.
    EXPECT_EQ(docs[2].info.art, "Zahlungserinnerung");
    EXPECT_EQ(docs[2].info.thema, "");
    EXPECT_EQ(docs[3].info.art, "Brief");
    EXPECT_EQ(docs[3].info.thema, "Fremd");
    // A null answer, a wrong outer type and a wrong inner type must each give an empty result and
    // not an exception.
    for (const nlohmann::json& falsch : {nlohmann::json(), nlohmann::json::array(), nlohmann::json{{"eintraege", 1}}})
        EXPECT_TRUE(archiv::lies_benennung(falsch, gruppe).empty());
}

TEST_F(Stufe, BenennungEinFehlerTrifftNurSeineGruppe) {
    Planungsfake f = benenne_alle();
    f.fehler = [](Planungsstufe, const std::string& prompt) { return prompt.find("Absender (B)") != std::string::npos; };
    claude.beantworter(f);
    auto docs = werkstatt::dokumente({info("A", "a", "t"), info("A", "a", "t"), info("B", "b", "u"), info("B", "b", "u"),
                                      info("C", "c", "v"), info("C", "c", "v")});
    archiv::vereinheitliche_benennung(docs, settings, kanal.an, abbrechen);
    const auto fehler = kanal.zeilen(ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, "Vereinheitlichen");
    EXPECT_EQ(docs[0].info.art, "K");
    EXPECT_EQ(docs[2].info.art, "b");
    EXPECT_EQ(docs[3].info.thema, "u");
    EXPECT_EQ(docs[5].info.art, "K");
}

TEST_F(Stufe, BenennungNachAbbruchBleibtDerRestUnveraendert) {
    // One request at a time makes the groups run in the order A, B, C, so the point of the cancel
    // is fixed.
    settings.parallel = 1;
    Planungsfake f = benenne_alle();
    // The lambda keeps its own copy of f, while the flag and the fake are captured by reference
    // because it must act on the fixture's own.
    claude.beantworter([&, f](const testhilfe::FakeAnfrage& a) {
        if (claude.anzahl() == 2) abbrechen = true;  // while the second group is in flight
        return f(a);
    });
    std::vector<analyse::Info> infos;
    for (const char* s : {"A", "B", "C", "D", "E"})
        for (int i = 0; i < 2; ++i) infos.push_back(info(s, "a", "t"));
    auto docs = werkstatt::dokumente(infos);
    archiv::vereinheitliche_benennung(docs, settings, kanal.an, abbrechen);
    EXPECT_EQ(claude.anzahl(), 2u);
    // Cancelling stops new requests but does not discard the running one: the answers for A and B,
    // positions 0 to 3, are applied, and C to E keep "a".
    for (std::size_t i = 0; i < docs.size(); ++i) EXPECT_EQ(docs[i].info.art, i < 4 ? "K" : "a") << i;
    EXPECT_EQ(kanal.zeilen().size(), 1u);  // the announcement only
}

TEST_F(Stufe, BenennungHoechstensSechzehnAnfragenZugleich) {
    // The setting lies well above the limit of 16, so the limit and not the setting decides.
    settings.parallel = 50;
    // The delay keeps requests open long enough to overlap; with instant answers the peak could
    // stay below 16 and the test would fail by chance.
    claude.feste_verzoegerung(std::chrono::milliseconds(100));
    claude.beantworter(benenne_alle());
    std::vector<analyse::Info> infos;
    for (int s = 0; s < 40; ++s)
        for (int i = 0; i < 2; ++i) infos.push_back(info("S" + std::to_string(s), "a", "t"));
    auto docs = werkstatt::dokumente(infos);
    archiv::vereinheitliche_benennung(docs, settings, kanal.an, abbrechen);
    EXPECT_EQ(claude.anzahl(), 40u);
    EXPECT_EQ(claude.hoechste_gleichzeitigkeit(), 16u);
}

TEST_F(Stufe, StrukturFehlerUndLeereAntwort) {
    const auto docs = werkstatt::dokumente({info("A", "a", "t")});
    // The answers are used up in order, one for each call below. A repeat after the 400 would
    // consume the second answer and shift the rest.
    claude.skript({testhilfe::api_fehler(400, "kaputt"), testhilfe::erfolg({{"ordner", {{{"pfad", "_Unklar"}, {"beschreibung", "x"}}}}}),
                   testhilfe::erfolg({{"ordner", {{{"pfad", "A/B"}, {"beschreibung", "x"}}}}})});
    const auto fehler = archiv::entwirf_struktur(docs, settings);
    ASSERT_FALSE(fehler);
    EXPECT_NE(fehler.fehler().find("kaputt"), std::string::npos);
    // "_Unklar" does not count as a planned folder, so an answer that holds nothing else is
    // treated like an empty one.
    const auto leer = archiv::entwirf_struktur(docs, settings);
    ASSERT_FALSE(leer);
    EXPECT_EQ(leer.fehler(), "Claude hat keine Ordnerstruktur geliefert.");
    const auto gut = archiv::entwirf_struktur(docs, settings);
    ASSERT_TRUE(gut);
    // The answer names only "A/B". The parent "A" is added in front of it with the standard
    // description.
    EXPECT_EQ(*gut, (std::vector<archiv::PlanOrdner>{{"A", archiv::EINZELSCHREIBEN_BESCHREIBUNG}, {"A/B", "x"}}));
    EXPECT_TRUE(kanal.zeilen().empty());  // the stage itself reports nothing
    for (const auto& a : claude.anfragen()) {
        EXPECT_EQ(a.system(), claude::systemprompt(settings));
        EXPECT_EQ(testhilfe::planungsstufe(a), Planungsstufe::Struktur);
    }
}

TEST_F(Stufe, ZuordnungInPaketenMitFehlerUndFremdenIds) {
    const std::vector<archiv::PlanOrdner> ordner = {{"01 Gesundheit", "g"}, {"01 Gesundheit/AOK", "a"}};
    Planungsfake f;
    // Remainders 0 to 2 are other spellings of the one planned sub-folder: case, backslash,
    // surplus slashes. Remainders 3 to 5 are a path below it, "_Unklar" and a folder outside the
    // plan, none of which may place a document.
    f.zuordnung = [](const testhilfe::Promptzeile& z) -> std::string {
        static const char* pfade[] = {"01 gesundheit/aok", "01 Gesundheit\\AOK", "/01 Gesundheit//AOK/",
                                      "01 Gesundheit/AOK/2023/Mai", "_Unklar", "02 Recht"};
        return pfade[z.id % 6];
    };
    // Document 150 is the first of the second batch, so exactly that batch fails. The line break
    // ties the match to the id at the start of a row.
    f.fehler = [](Planungsstufe, const std::string& prompt) { return prompt.find("\n150 | ") != std::string::npos; };
    claude.beantworter(f);
    // 301 documents make two full batches of 150 and a last one holding only document 300.
    std::vector<analyse::Info> infos(301, info("AOK", "Bescheid", "t"));
    const auto docs = werkstatt::dokumente(infos);
    const archiv::Zuordnung z = archiv::ordne_zu(docs, ordner, settings, kanal.an, abbrechen);
    EXPECT_EQ(claude.anzahl(), 3u);
    ASSERT_GE(kanal.zeilen().size(), 2u);
    EXPECT_EQ(kanal.zeilen()[0], (Protokollzeile{"Zuordnen", "301 Dokumente in 3 Paketen", ProtokollArt::Info}));
    const auto fehler = kanal.zeilen(ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, "Zuordnen");
    for (std::uint64_t id = 0; id < 301; ++id) {
        // The failed batch covers 150 to 299. Document 300 was answered, and 300 % 6 is 0, so it
        // is placed.
        const bool erwartet = (id < 150 || id == 300) && id % 6 < 3;
        EXPECT_EQ(z.ordner.contains(id), erwartet) << id;
        if (erwartet) {
            // The result carries the spelling of the plan, not that of the answer.
            EXPECT_EQ(z.ordner.at(id), "01 Gesundheit/AOK");
        }
        // Answered means that the document's batch got a reply, even if the folder was unusable:
        // document 3 counts as answered but has no folder.
        EXPECT_EQ(z.beantwortet[id], id < 150 || id == 300) << id;
    }
}

TEST_F(Stufe, ZuordnungOhneDokumenteFragtNichts) {
    const auto z = archiv::ordne_zu({}, {{"A", "a"}}, settings, kanal.an, abbrechen);
    EXPECT_TRUE(z.ordner.empty());
    EXPECT_EQ(claude.anzahl(), 0u);
    // Unlike the naming stage without groups, this one announces itself even when there is nothing
    // to ask.
    EXPECT_EQ(kanal.zeilen(), (std::vector<Protokollzeile>{{"Zuordnen", "0 Dokumente in 0 Paketen", ProtokollArt::Info}}));
}

TEST(Zuordnung, AntwortGiltNurFuerIhrPaket) {
    // The first two folders differ only in case, so "ÄRZTE" fits both; the expected index 1 shows
    // that the later one is taken.
    const std::vector<archiv::PlanOrdner> ordner = {{"Ärzte", "1"}, {"ärzte", "2"}, {"B", "b"}};
    const nlohmann::json antwort = {{"zuordnung",
                                     {{{"id", 150}, {"pfad", "ÄRZTE"}},
                                      {{"id", 151}, {"pfad", "B"}},
                                      {{"id", 151}, {"pfad", "b"}},
                                      {{"id", 152}, {"pfad", "nirgends"}},
                                      {{"id", 7}, {"pfad", "B"}},    // of another batch
                                      {{"id", 400}, {"pfad", "B"}},  // of no document
                                      {{"id", 153.0}, {"pfad", "B"}},
                                      {{"id", "154"}, {"pfad", "B"}},
                                      {{"id", 155}, {"pfad", 3}},
                                      {{"id", 156}}}}};
    // Batch 1 of 301 documents covers the ids 150 to 299. The result pairs an id with an index
    // into the folder list, and the repeated 151 is kept twice, not merged.
    EXPECT_EQ(archiv::lies_zuordnung(antwort, 1, 301, ordner),
              (std::vector<archiv::Platzierung>{{150, 1}, {151, 2}, {151, 2}}));
}

TEST(Zuordnung, EntwurfFolgtSeinemPdfUndNiedrigGehtNachUnklar) {
    // Only the exact word "niedrig" marks a document as uncertain; "Niedrig" and "niedrig " at
    // positions 2 and 3 do not.
    auto docs = werkstatt::dokumente({info("A", "a", "t"), info("A", "a", "t", "2023", "", "niedrig"),
                                      info("A", "a", "t", "2023", "", "Niedrig"), info("A", "a", "t", "2023", "", "niedrig "),
                                      info("A", "a", "t"), info("A", "a", "t"), info("A", "a", "t")});
    archiv::Zuordnung z;
    z.ordner = {{0, "P"}, {1, "P"}, {2, "P"}, {3, "P"}, {4, "Eigen"}, {6, "Eigen"}};
    z.beantwortet = {true, true, true, true, true, true, false};
    // 4 is a draft of 0; 6 a draft of 5, which has no folder
    const archiv::Entwurfsverweise verweise = {{4, 0}, {6, 5}};
    // A draft takes the folder of its PDF and ignores its own: 4 gets "P" in place of "Eigen", and
    // 6 goes to "_Unklar" because 5 has no folder.
    const auto ordner = archiv::wende_zuordnung_an(docs, z, verweise);
    EXPECT_EQ(ordner, (std::vector<std::string>{"P", "_Unklar", "P", "P", "P", "_Unklar", "_Unklar"}));
    // Document 1 also ends up in "_Unklar" but is not counted, since it did receive a folder.
    // Draft 6 is judged by its PDF, so its own unanswered mark plays no part.
    const auto ohne = archiv::zaehle_ohne_ordner(docs, z, verweise, ordner);
    EXPECT_EQ(ohne.ausgelassen, 2u);    // 5 and its draft 6: answered, but without a folder
    EXPECT_EQ(ohne.unbeantwortet, 0u);
    // Changing the mark of 5 alone moves both 5 and its draft 6 to the unanswered ones.
    z.beantwortet[5] = false;
    EXPECT_EQ(archiv::zaehle_ohne_ordner(docs, z, verweise, ordner).unbeantwortet, 2u);
}

TEST_F(Stufe, ZuordnungNachAbbruchNurBegonnenePakete) {
    settings.parallel = 1;
    Planungsfake f;
    f.zuordnung = [](const testhilfe::Promptzeile&) { return std::string("A"); };
    claude.beantworter([&, f](const testhilfe::FakeAnfrage& a) {
        abbrechen = true;
        return f(a);
    });
    // 400 documents make three batches, of which only the first is sent, because its answer sets
    // the flag.
    const auto docs = werkstatt::dokumente(std::vector<analyse::Info>(400, info("X", "a", "t")));
    const auto z = archiv::ordne_zu(docs, {{"A", "a"}}, settings, kanal.an, abbrechen);
    EXPECT_EQ(claude.anzahl(), 1u);
    // The answer of the batch already begun still counts in full, for the folders and for the
    // answered marks.
    EXPECT_EQ(z.ordner.size(), 150u);
    EXPECT_EQ(std::count(z.beantwortet.begin(), z.beantwortet.end(), true), 150);
    EXPECT_EQ(kanal.zeilen().size(), 1u);
}

TEST(Entwuerfe, SchluesselUndVerbindungen) {
    // The key is the lower-case folder and name without the extension; a copy number in round or
    // square brackets is dropped, so numbered versions share one key.
    EXPECT_EQ(archiv::entwurfsschluessel("Post/Rechnung.pdf"), "post/rechnung");
    EXPECT_EQ(archiv::entwurfsschluessel("Post/Rechnung (2).docx"), "post/rechnung");
    EXPECT_EQ(archiv::entwurfsschluessel("POST/rechnung [3].odt"), "post/rechnung");
    // A file without a folder keeps the slash, and so "a.pdf" does not share a key with
    // "b/a.docx".
    EXPECT_EQ(archiv::entwurfsschluessel("a.pdf"), "/a");
    EXPECT_EQ(archiv::entwurfsschluessel("b/a.docx"), "b/a");
    EXPECT_EQ(archiv::entwurfsschluessel("x/  Brief   an  Amt  .doc"), "x/brief an amt");

    std::vector<archiv::Dokument> docs;
    const std::vector<std::string> rels = {"Post/Rechnung (2).docx", "Post/Rechnung.pdf", "Post/rechnung [3].odt",
                                           "Post/Rechnung.txt", "Post/Rechnung (4).pdf", "Brief.docx", "Brief.PDF",
                                           "Notiz.docx", "notiz.txt", "a.pdf", "b/a.docx"};
    for (std::size_t i = 0; i < rels.size(); ++i)
        docs.push_back(werkstatt::dokument(i, rels[i], info("S" + std::to_string(i), "a", "t")));
    // The low certainty sets the PDF apart from its drafts, so the comparison of whole records
    // below proves that this field is copied too.
    docs[1].info.sicherheit = "niedrig";
    const auto verweise = archiv::verbinde_entwuerfe(docs);
    // Both Post drafts point to document 1, not to the numbered PDF 4. The text files 3 and 8 are
    // neither drafts nor targets, which leaves "Notiz.docx" without a link.
    EXPECT_EQ(verweise, (archiv::Entwurfsverweise{{0, 1}, {2, 1}, {5, 6}}));
    // Linking also overwrites the description of a draft with that of its PDF, so the documents
    // themselves change and not only the returned map.
    EXPECT_EQ(docs[0].info, docs[1].info);
    EXPECT_EQ(docs[2].info.absender, "S1");
    EXPECT_EQ(docs[5].info.absender, "S6");
    EXPECT_EQ(docs[3].info.absender, "S3");
    // The same file name in another folder is no link, so this document keeps its own sender.
    EXPECT_EQ(docs[10].info.absender, "S10");
}
