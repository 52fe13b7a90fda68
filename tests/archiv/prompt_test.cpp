// The prompts and schemas of the planning requests, to the character, and the rows built from
// document texts: cut by characters, one row per document whatever the texts hold.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "archiv/absender.h"
#include "archiv/benennung.h"
#include "archiv/planungsanfrage.h"
#include "archiv/struktur.h"
#include "archiv/zuordnung.h"
#include "gemein/text.h"
#include "hilfe/planung_fake.h"
#include "werkstatt.h"

namespace {

using werkstatt::info;

using testhilfe::textzeilen;

// Each phrase occurs, after the one before it.
void enthaelt_der_reihe_nach(std::string_view text, const std::vector<std::string>& teile) {
    // Searching resumes behind the end of the last hit, so a phrase that occurs only earlier in
    // the text, or overlaps the one before, counts as not found.
    std::size_t ab = 0;
    for (const std::string& t : teile) {
        const std::size_t pos = text.find(t, ab);
        // ASSERT_NE leaves only this helper on failure; the calling test is marked failed but
        // carries on with its next line. Without the return, npos plus the phrase length would
        // wrap round to a small offset and the search would go on from there.
        ASSERT_NE(pos, std::string_view::npos) << t;
        ab = pos + t.size();
    }
}

// A std::string copy of the rules, so that the expected prompts below can be joined with + between
// string literals.
const std::string REGELN(archiv::STRUKTURREGELN);

}  // namespace

TEST(Prompt, ZeilenfeldKuerztNachZeichenUndMachtZeilenumbruecheZuLeerzeichen) {
    // The limit counts characters, not bytes: "Größe" is 5 characters but 7 bytes in UTF-8, so a
    // byte cut at 5 would end before the "e".
    EXPECT_EQ(archiv::zeilenfeld("Größe über alles", 5), "Größe");
    EXPECT_EQ(archiv::zeilenfeld("kurz", 90), "kurz");
    // Each break character becomes its own space and runs are not merged: \r\n gives two spaces,
    // while the tab and the three-byte line separator U+2028 give one each.
    EXPECT_EQ(archiv::zeilenfeld("a\nb\r\nc\td\u2028e"), "a b  c d e");
    // A replaced break counts towards the limit, and the space it leaves at the end of the cut
    // text is not trimmed.
    EXPECT_EQ(archiv::zeilenfeld("a\nb", 2), "a ");
}

TEST(Prompt, StrukturregelnHabenIhrFestesMass) {
    // size() counts bytes, so umlauts, dashes and low quotation marks weigh more than one. Any
    // edit to the rules that changes their length has to change this number too.
    EXPECT_EQ(archiv::STRUKTURREGELN.size(), 2242u);
    const auto z = textzeilen(archiv::STRUKTURREGELN);
    // Stops the test unless there are exactly 17 lines, because the checks below index z[0] to
    // z[16] directly.
    ASSERT_EQ(z.size(), 17u);
    // The prompts append two newlines of their own after the rules to get one blank line; a
    // trailing newline here would add a second.
    EXPECT_NE(archiv::STRUKTURREGELN.back(), '\n');
    EXPECT_EQ(z[0],
              "So ist das neue Archiv aufgebaut – für eine Privatperson, die alles scannt, und so, dass man von Hand "
              "schnell findet, was man sucht:");
    EXPECT_EQ(z[1], "");
    EXPECT_TRUE(z[2].starts_with("Ebene 1 – Lebensbereiche, zweistellig nummeriert, höchstens 8."));
    enthaelt_der_reihe_nach(z[2], {"Nimm nur Bereiche, für die es genug Dokumente gibt.", "Typisch (Namen gern so übernehmen):"});
    const std::vector<std::string> bereiche = {
        "  01 Gesundheit – Ärzte, Kliniken, Therapien, Befunde, Krankenkasse, Kostenzusagen, Hilfsmittel, Pflege",
        "  02 Recht & Gerichte – Gerichtsverfahren, Anwälte, Urteile, Beschlüsse, Widersprüche mit Klage",
        "  03 Behörden & Sozialleistungen – Rentenversicherung, Versorgungsamt, Jobcenter, Bezirksamt, Bescheide",
        "  04 Steuern – Finanzamt, Steuerbescheide, Erklärungen, Belege fürs Finanzamt",
        "  05 Arbeit & Einkommen – Arbeitgeber, Gehaltsabrechnungen, Verträge, Zeugnisse, Rente",
        "  06 Geld & Versicherungen – Banken, Kontoauszüge, Kredite, Versicherungen",
        "  07 Wohnen & Verträge – Vermieter, Nebenkosten, Strom, Telefon, Abos, Rechnungen, Einkäufe, Garantien",
        "  08 Persönliches – Urkunden, Ausweise, Zeugnisse, Fahrzeug, Privates",
    };
    // The eight areas fill z[3] to z[10], straight after the level 1 line z[2] and before the
    // level 2 line z[11], and are compared in full.
    for (std::size_t i = 0; i < bereiche.size(); ++i) EXPECT_EQ(z[3 + i], bereiche[i]);
    EXPECT_TRUE(z[11].starts_with("Ebene 2 – ein Ordner je Gegenüber (Absender bzw. Empfänger), benannt exakt mit dessen "
                                  "Kurznamen aus der Liste."));
    enthaelt_der_reihe_nach(z[11], {"Darin liegt der GESAMTE Schriftverkehr mit dieser Stelle, hin und zurück",
                                    "Nur Gegenüber mit mindestens 5 Dokumenten bekommen einen Ordner;",
                                    "Einzelstücke liegen direkt im Bereichsordner"});
    EXPECT_TRUE(z[12].starts_with("Ausnahme Recht: Dort ein Ordner je Verfahren statt je Gericht"));
    enthaelt_der_reihe_nach(z[12], {"„Klage Krankenkasse Kostenübernahme S 12 KR 345-24\" o. ä.",
                                    "Ist das Verfahren nicht erkennbar, nach Gericht."});
    EXPECT_EQ(z[13], "Ebene 3 – nur zwei feste Unterordner, und nur wenn sie sich wirklich lohnen (ab etwa 10 Stück und "
                     "der Gegenüber hat deutlich mehr Dokumente):");
    EXPECT_TRUE(z[14].starts_with("  „Bescheide & Verträge\""));
    EXPECT_TRUE(z[14].ends_with("was lange gilt und man immer wieder braucht: Bescheide, Bewilligungen, Kostenzusagen, "
                                "Verträge, Policen, Urteile, Beschlüsse."));
    EXPECT_TRUE(z[15].starts_with("  Eine Reihe gleichartiger Massendokumente, benannt nach der Reihe"));
    enthaelt_der_reihe_nach(z[15], {"(", "„Gehaltsabrechnungen\"", "„Kontoauszüge\"", "„Arztrechnungen\"", ")"});
    EXPECT_EQ(z[16], "Nicht nach Personen trennen, nicht nach Jahren trennen, keine Ordner „Sonstiges\"/„Allgemein\".");
    // German quotation marks open low and close with a plain double quote.
    EXPECT_EQ(REGELN.find("\u201c"), std::string::npos);
    EXPECT_EQ(REGELN.find("\u201d"), std::string::npos);
}

TEST(Prompt, Struktur) {
    const auto docs = werkstatt::dokumente({
        info("AOK", "Bescheid", "Kostenzusage Zahnersatz", "2023-05-12", "Die AOK sagt die Kosten zu."),
        info("Allianz", "Police", "Hausrat", "2021-01-01", "Police"),
        info("AOK", "Rechnung", "Beitrag", "", "Beitrag\nzweite Zeile"),
    });
    // The year column takes just the year of the date: "2023-05-12" gives 2023, and the empty date
    // of the third document leaves its column blank but keeps both separators. The line break in
    // that document's summary turns into a space, so it stays on one row. The prompt ends without
    // a newline.
    EXPECT_EQ(archiv::struktur_prompt(docs),
              "Entwirf die Ordnerstruktur für dieses private Archiv mit 3 Dokumenten. Die alte Struktur ist unwichtig.\n"
              "\n" +
                  REGELN +
                  "\n"
                  "\n"
                  "Gib jeden Ordner an, in den Dokumente kommen – die Bereichsordner selbst, jeden Gegenüber- bzw. "
                  "Verfahrensordner und jeden Unterordner, Pfade vollständig mit „/\" getrennt. In die Beschreibung: "
                  "was genau dort hineingehört (das ist die Regel für die spätere Zuordnung). Sonderordner (_Unklar, "
                  "_Sammelscans zur Durchsicht …) NICHT aufführen.\n"
                  "\n"
                  "Gegenüber → Anzahl (häufigste Arten):\n"
                  "AOK → 2 (Bescheid 1, Rechnung 1)\n"
                  "Allianz → 1 (Police 1)\n"
                  "\n"
                  "Alle Dokumente (Absender | Art | Thema | Jahr | worum es geht):\n"
                  "AOK | Bescheid | Kostenzusage Zahnersatz | 2023 | Die AOK sagt die Kosten zu.\n"
                  "Allianz | Police | Hausrat | 2021 | Police\n"
                  "AOK | Rechnung | Beitrag |  | Beitrag zweite Zeile");

    // With no documents both headings remain. The three newlines in a row are the end of the table
    // heading, followed by an empty table and the two newlines that otherwise separate the table
    // from the document list.
    const auto leer = archiv::struktur_prompt({});
    EXPECT_TRUE(leer.starts_with("Entwirf die Ordnerstruktur für dieses private Archiv mit 0 Dokumenten."));
    EXPECT_TRUE(leer.ends_with("Gegenüber → Anzahl (häufigste Arten):\n\n\nAlle Dokumente (Absender | Art | Thema | "
                               "Jahr | worum es geht):\n"));
}

TEST(Prompt, StrukturZeilenUndGegenueber) {
    std::vector<analyse::Info> infos;
    // nine kinds of one sender, counts 9..1; two senders with equal counts
    for (int art = 1; art <= 9; ++art)
        for (int n = 0; n < art; ++n) infos.push_back(info("Stadtwerke", "Art" + std::to_string(art), "t"));
    for (int n = 0; n < 2; ++n) infos.push_back(info("Allianz", "Police", "t"));
    // "B" goes in before "A", and Allianz before AOK, so the expected order shows that ties are
    // not settled by input order.
    for (int n = 0; n < 2; ++n) infos.push_back(info("AOK", n == 0 ? "B" : "A", "t"));
    infos.push_back(info("", "Zettel", "t"));
    // Senders come by falling count, and only the six most frequent kinds are listed: Art3 to Art1
    // are left out, yet the total 45 = 9+8+...+1 includes them. Equal counts are ordered by name,
    // byte by byte: "AOK" precedes "Allianz" because 'O' sorts before 'l'. An empty sender still
    // gets a row.
    EXPECT_EQ(archiv::gegenueber_tabelle(werkstatt::dokumente(infos)),
              "Stadtwerke → 45 (Art9 9, Art8 8, Art7 7, Art6 6, Art5 5, Art4 4)\n"
              "AOK → 2 (A 1, B 1)\n"
              "Allianz → 2 (Police 2)\n"
              " → 1 (Zettel 1)");

    // Both texts are longer than their columns in this prompt, which cut the topic at 40
    // characters and the summary at 80.
    const std::string thema55(55, 't'), zusammenfassung(100, 'z');
    const auto eine = archiv::struktur_prompt(werkstatt::dokumente({info("A", "B", thema55, "2023-05-12", zusammenfassung)}));
    EXPECT_TRUE(eine.ends_with("\nA | B | " + std::string(40, 't') + " | 2023 | " + std::string(80, 'z')));
}

TEST(Prompt, StrukturNimmtAbTausendfuenfhundertEineStichprobe) {
    // One size with its expected outcome: the heading label, the number of rows, and the distance
    // between the documents picked.
    struct Fall {
        std::size_t n;
        std::string label;
        std::size_t zeilen;
        std::size_t schritt;
    };
    // The sizes sit on both sides of each change of step. The expected steps fit n / 1500 + 1 in
    // integer division: 1499 gives 1, 1500 and 2999 give 2, 3000 gives 3. The row count is n /
    // step rounded up, so 2999 documents at step 2 give 1500 rows.
    for (const Fall& f : {Fall{1499, "Alle Dokumente", 1499, 1}, Fall{1500, "Stichprobe einzelner Dokumente", 750, 2},
                          Fall{2999, "Stichprobe einzelner Dokumente", 1500, 2},
                          Fall{3000, "Stichprobe einzelner Dokumente", 1000, 3}}) {
        std::vector<analyse::Info> infos;
        // The topic carries the document's index, so a row reveals which document was picked.
        for (std::size_t i = 0; i < f.n; ++i) infos.push_back(info("A", "B", "T" + std::to_string(i)));
        const std::string p = archiv::struktur_prompt(werkstatt::dokumente(infos));
        // The opening sentence names the full number of documents, even when only a sample is
        // listed.
        EXPECT_TRUE(p.starts_with("Entwirf die Ordnerstruktur für dieses private Archiv mit " + std::to_string(f.n) +
                                  " Dokumenten."));
        const std::string kopf = "\n" + f.label + " (Absender | Art | Thema | Jahr | worum es geht):\n";
        const std::size_t pos = p.find(kopf);
        // Has to stop here on failure: pos + kopf.size() with npos would wrap round and cut the
        // prompt at an unrelated place.
        ASSERT_NE(pos, std::string::npos) << f.n;
        const auto reihen = textzeilen(std::string_view(p).substr(pos + kopf.size()));
        // The exact count also guarantees a non-empty list before front() and back() are used.
        ASSERT_EQ(reihen.size(), f.zeilen) << f.n;
        EXPECT_EQ(reihen.front(), "A | B | T0 | 2023 | ");
        // Sampling starts at index 0 and moves in even steps, so the last row is index (rows - 1)
        // * step: for 3000 documents 999 * 3 = 2997.
        EXPECT_EQ(reihen.back(), "A | B | T" + std::to_string((f.zeilen - 1) * f.schritt) + " | 2023 | ");
    }
}

TEST(Prompt, Benennung) {
    const std::string lang =
        "Die Stadtwerke rechnen den Stromverbrauch für Januar ab; Zählerstand, Abschläge und Nachzahlung sind genannt, "
        "Fälligkeit Ende Februar.";
    auto docs = werkstatt::dokumente({
        info("Stadtwerke", "Rechnung", "Strom Januar", "2023-01-05", lang),
        info("Allianz", "Police", "Hausrat"),
        info("STADTWERKE", "Abrechnung", "Strom\nFebruar", "2023-02-XX", "kurz"),
    });
    // The second argument holds indices into docs, and these same indices appear as ids in the
    // rows: 0 and 2, not renumbered to 0 and 1. The heading shows the sender as spelled in
    // document 0, though document 2 has it in capitals. Unlike the structure prompt, the rows
    // carry the whole date, and the incomplete "2023-02-XX" passes through unchanged.
    EXPECT_EQ(archiv::benennung_prompt(docs, {0, 2}),
              "Alle folgenden Dokumente stammen vom selben Absender (Stadtwerke). Vereinheitliche „art\" und „thema\": "
              "Gleichartige Dokumente bekommen exakt dieselbe Art-Bezeichnung und ein Thema nach demselben Muster (z. B. "
              "alle Gehaltsabrechnungen: Art „Gehaltsabrechnung\", Thema etwa „Mai 2026\"). Was sie unterscheidet – "
              "Zeitraum, Betrag, Gegenstand – bleibt erhalten; nichts erfinden. Jede id genau einmal zurückgeben.\n"
              "Format: id | datum | art | thema | worum es geht\n"
              "\n"
              "0 | 2023-01-05 | Rechnung | Strom Januar | " +
                  gemein::erste_zeichen(lang, 90) +
                  "\n"
                  "2 | 2023-02-XX | Abrechnung | Strom Februar | kurz");
    // Proves that the sample text really reaches the limit of 90 characters; with a shorter one
    // the expectation above would hold without any cut.
    EXPECT_EQ(gemein::zeichenzahl(archiv::zeilenfeld(lang, 90)), 90u);
}

TEST(Prompt, Zuordnung) {
    const std::vector<archiv::PlanOrdner> ordner = {{"01 Gesundheit", "Ärzte\nund Kliniken"}, {"01 Gesundheit/AOK", "Kasse"}};
    std::vector<analyse::Info> infos;
    // 152 documents are two more than one batch of 150, so batch 0 is full and batch 1 holds just
    // the ids 150 and 151.
    for (int i = 0; i < 152; ++i) infos.push_back(info("AOK", "Bescheid", "Thema " + std::to_string(i), "2023-01-01", "z"));
    // Only the last document gets overlong texts, to show the limits of this prompt: 50 characters
    // for the topic and 100 for the summary.
    infos[151].thema = std::string(60, 'x');
    infos[151].zusammenfassung = std::string(120, 'y');
    const auto docs = werkstatt::dokumente(infos);
    const std::string kopf =
        "Ordne jedes Dokument genau einem Ordner zu. Verwende ausschließlich Pfade aus dieser Liste, exakt so "
        "geschrieben. Hat ein Gegenüber einen eigenen Ordner, gehört der gesamte Schriftverkehr mit ihm dorthin – nur "
        "Dauerunterlagen bzw. die Massenreihe in den passenden Unterordner. Ein Gegenüber ohne eigenen Ordner kommt "
        "in den passenden Bereichsordner. Nur wenn wirklich gar nichts passt: „_Unklar\". Jede id genau einmal.\n"
        "\n" +
        REGELN +
        "\n"
        "\n"
        "Ordner:\n"
        "- 01 Gesundheit: Ärzte und Kliniken\n"
        "- 01 Gesundheit/AOK: Kasse\n"
        "\n"
        "Dokumente (id | Absender | Art | Thema | worum es geht):\n";
    // The second argument is the batch number, counted from 0. Ids run on across batches, so the
    // second batch starts at 150 and an answer can be matched to its document without knowing the
    // batch.
    EXPECT_EQ(archiv::zuordnung_prompt(docs, 1, archiv::ordnerzeilen(ordner)),
              kopf + "150 | AOK | Bescheid | Thema 150 | z\n151 | AOK | Bescheid | " + std::string(50, 'x') + " | " +
                  std::string(100, 'y'));
    // The header ends with a newline, so splitting it alone yields an empty last line. In the full
    // prompt the first document row takes that place, hence the - 1 before the 150 rows are added.
    EXPECT_EQ(textzeilen(archiv::zuordnung_prompt(docs, 0, archiv::ordnerzeilen(ordner))).size(),
              textzeilen(kopf).size() - 1 + 150);
}

TEST(Prompt, Absender) {
    // Six documents but only three senders: " AOK " is trimmed and counted with "AOK", the empty
    // and the blank sender are dropped, and the line break in "Stadt\nwerke" becomes a space. The
    // table in the structure prompt, by contrast, keeps a row for an empty sender.
    auto docs = werkstatt::dokumente({info("AOK", "a", "t"), info(" AOK ", "a", "t"), info("Allianz", "a", "t"),
                                      info("", "a", "t"), info("  ", "a", "t"), info("Stadt\nwerke", "a", "t")});
    const auto zahlen = archiv::zaehle_absender(docs);
    EXPECT_EQ(zahlen, (archiv::Absenderzahlen{{"AOK", 2}, {"Allianz", 1}, {"Stadt werke", 1}}));
    // fmt::runtime moves the check of the template from compile time to run time, so a placeholder
    // without a matching argument would throw fmt::format_error here.
    EXPECT_EQ(fmt::format(fmt::runtime(archiv::ABSENDER_VORLAGE), archiv::absenderliste(zahlen)),
              "Hier sind alle Absender-Bezeichnungen aus einem privaten Dokumentenarchiv. Dieselbe Organisation ist oft "
              "unterschiedlich geschrieben, etwa „Brunnhuber Fliesen\", „BRUNNHUBER FLIESEN\" und „Brunnhuber Fliesen- "
              "und Natursteinhandel GmbH & Co. KG\". Ordne jeder Bezeichnung die eine einheitliche Kurzform zu, nach den "
              "Absender-Regeln. Verschiedene Organisationen dürfen NICHT zusammengelegt werden. Jede Bezeichnung genau "
              "einmal unter „alt\" aufführen.\n"
              "\n"
              "AOK (2×)\n"
              "Allianz (1×)\n"
              "Stadt werke (1×)");
}

TEST(Prompt, Schemas) {
    const auto text = nlohmann::json{{"type", "string"}};
    const auto ganz = nlohmann::json{{"type", "integer"}};
    // Builds the shape the four schemas share: an object whose one required property is an array
    // of objects. Both levels set additionalProperties to false, so no extra keys are allowed on
    // either.
    const auto liste = [](const char* name, nlohmann::json eigenschaften, nlohmann::json pflicht) {
        return nlohmann::json{
            {"type", "object"},
            {"properties",
             {{name,
               {{"type", "array"},
                {"items",
                 {{"type", "object"}, {"properties", eigenschaften}, {"required", pflicht}, {"additionalProperties", false}}}}}}},
            {"required", {name}},
            {"additionalProperties", false}};
    };
    // nlohmann::json reads a braced list as an object if each element is a pair starting with a
    // string, otherwise as an array. So the third argument becomes the array ["alt", "neu"], and
    // since arrays compare element by element, the order of the required names matters. Senders
    // are matched by their old text, not by an id.
    EXPECT_EQ(archiv::ABSENDER_SCHEMA, liste("zuordnung", {{"alt", text}, {"neu", text}}, {"alt", "neu"}));
    // The id is an integer, matching the index that starts each row of the naming prompt.
    EXPECT_EQ(archiv::BENENNUNG_SCHEMA,
              liste("eintraege", {{"id", ganz}, {"art", text}, {"thema", text}}, {"id", "art", "thema"}));
    EXPECT_EQ(archiv::STRUKTUR_SCHEMA, liste("ordner", {{"pfad", text}, {"beschreibung", text}}, {"pfad", "beschreibung"}));
    EXPECT_EQ(archiv::ZUORDNUNG_SCHEMA, liste("zuordnung", {{"id", ganz}, {"pfad", text}}, {"id", "pfad"}));
}
