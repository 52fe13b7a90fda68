/*
 * Runs analysiere_datei on small files built in a temporary folder while a fake Claude answers
 * from a script and keeps the requests for inspection. A test first scripts the answers, then
 * starts the analysis, and finally checks the result, the blocks that were sent, the number of
 * requests and what the memory holds under the md5 key. Together the tests fix the order of
 * sources: note in the PDF, memory, name-only request, extraction with a possible second request.
 * The last test skips extraction and calls frage_claude directly to check how an answer is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analyse/analysiere_datei.h"
#include "analyse/frage_claude.h"
#include "analyse/gedaechtnis.h"
#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"
#include "tags/tags.h"

using analyse::Analyse;
using analyse::analysiere_datei;
using analyse::Ergebnis;
using analyse::Info;
using inhalt::Texterkennung;
using testhilfe::FakeAnfrage;

namespace {

// Long enough to count as a usable text layer: a PDF holding it is sent as text, where one with an
// empty page is sent as a document.
const std::string BRIEFTEXT =
    "Sehr geehrte Frau Musterfrau,\nhiermit erhalten Sie die Jahresabrechnung fuer Strom\n"
    "des Jahres 2023 von den Stadtwerken Musterstadt.\nBitte ueberweisen Sie den offenen Betrag\n"
    "bis zum Monatsende auf unser Konto bei der Sparkasse.\nMit freundlichen Gruessen Ihre Stadtwerke";

// A complete answer with all ten fields. `erkennbar` also sets `sicherheit`, and `thema` is the
// marker by which tests tell one scripted answer from another.
nlohmann::json antwort(bool erkennbar, const std::string& thema = "Jahresabrechnung") {
    return {{"erkennbar", erkennbar},   {"datum", "2024-03-07"},
            {"art", "Rechnung"},        {"thema", thema},
            {"absender", "Stadtwerke"}, {"personen", {"MM"}},
            {"schlagwoerter", {"Strom"}}, {"zusammenfassung", "Die Stromabrechnung 2023."},
            {"sammelscan", false},      {"sicherheit", erkennbar ? "hoch" : "niedrig"}};
}

// What antwort(true) must become once read. `sammelscan` is not set here, so the comparison also
// relies on its default being the false of the answer. Change both functions together.
Info antwort_info() {
    Info i;
    i.erkennbar = true;
    i.datum = "2024-03-07";
    i.art = "Rechnung";
    i.thema = "Jahresabrechnung";
    i.absender = "Stadtwerke";
    i.personen = {"MM"};
    i.schlagwoerter = {"Strom"};
    i.zusammenfassung = "Die Stromabrechnung 2023.";
    i.sicherheit = "hoch";
    return i;
}

// The content blocks of the user message as their types, e.g. {"document", "text"}.
std::vector<std::string> blockarten(const FakeAnfrage& anfrage) {
    std::vector<std::string> arten;
    for (const auto& block : anfrage.inhalt()) arten.push_back(block["type"]);
    return arten;
}

// The closing text is the last block, after the document, image or extracted text, and the only
// block when nothing of the content is sent. It carries the old name, the storage place and the
// page count as far as they are known.
std::string schlusstext(const FakeAnfrage& anfrage) {
    return anfrage.inhalt().back()["text"];
}

// GoogleTest builds a new fixture for each test, so folder, script and request count start afresh.
// The md5 keys are made up rather than computed from the files, and no two tests share one, so a
// remembered result cannot answer for another test.
struct AnalyseTest : ::testing::Test {
    testhilfe::TempOrdner ordner;
    testhilfe::FakeClaude claude;
    Settings settings;

    testhilfe::OhneWarten ohne_warten;

    AnalyseTest() { settings.api_key = "sk-test"; }

    // The content is independent of the extension in `name`, which lets a test pair a .pdf name
    // with bytes that are no PDF.
    std::filesystem::path datei(const std::string& name, const std::string& bytes) {
        const std::filesystem::path pfad = ordner / name;
        testhilfe::schreibe_datei(pfad, bytes);
        return pfad;
    }
    // One page with a text layer. The name matters to the tests: it appears in the closing text,
    // and with `nur_name` it decides whether the file is opened for its content at all.
    std::filesystem::path textpdf(const std::string& name = "scan0001.pdf") {
        return datei(name, testhilfe::einfaches_pdf({BRIEFTEXT}));
    }
    // One page without any text, standing in for a scan.
    std::filesystem::path scanpdf(const std::string& name = "scan0002.pdf") {
        return datei(name, testhilfe::einfaches_pdf({""}));
    }

    // The defaults describe the ordinary run: an empty md5 switches the memory off, reuse is
    // allowed, and an empty `ablageort` leaves its line out of the closing text. There is no
    // parameter for the cancel flag, so the test for it calls analysiere_datei itself.
    gemein::Resultat<Analyse> analysiere(const std::filesystem::path& pfad, const std::string& md5 = "",
                                         Texterkennung modus = Texterkennung::NurWoNoetig, bool wiederverwenden = true,
                                         bool nur_name = false, const std::string& ablageort = "") {
        return analysiere_datei(pfad, md5, settings, modus, wiederverwenden, nur_name, ablageort);
    }
};

}  // namespace

TEST_F(AnalyseTest, TextebeneEinesPdfUndSpeichernImGedaechtnis) {
    claude.skript({testhilfe::erfolg(antwort(true))});
    const auto r = analysiere(textpdf(), "0123456789abcdef0123456789abcde1", Texterkennung::NurWoNoetig, true, false,
                              "Akten/Strom");
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_FALSE(r->wiederverwendet);
    // Page count and reading label are part of the result and are compared along with the answer's
    // fields.
    EXPECT_EQ(r->ergebnis, (Ergebnis{antwort_info(), "Textebene", 1}));

    // A recognisable answer ends the analysis: one request, although mode NurWoNoetig would permit
    // a second one with the PDF.
    ASSERT_EQ(claude.anzahl(), 1u);
    const FakeAnfrage anfrage = claude.anfragen()[0];
    EXPECT_EQ(blockarten(anfrage), (std::vector<std::string>{"text", "text"}));
    const std::string inhalt = anfrage.inhalt()[0]["text"];
    EXPECT_TRUE(inhalt.starts_with("Inhalt des Dokuments:\nSehr geehrte Frau Musterfrau")) << inhalt;
    EXPECT_EQ(schlusstext(anfrage),
              "Bisheriger Dateiname: scan0001.pdf\nBisheriger Ablageort: Akten/Strom\nSeitenzahl: 1");
    EXPECT_EQ(anfrage.json()["output_config"]["format"]["schema"], analyse::INFO_SCHEMA);

    // The stored entry must equal the returned result in full, label and page count included,
    // because a later run hands it out in place of a new answer.
    EXPECT_EQ(analyse::suche_ergebnis("0123456789abcdef0123456789abcde1"), r->ergebnis);
}

TEST_F(AnalyseTest, ScanOhneTextJeNachTexterkennung) {
    struct Fall {
        Texterkennung modus;
        std::vector<std::string> bloecke;
        std::string weg;
    };
    // For a page without text, NurWoNoetig and Immer come to the same: the PDF itself is sent. Nie
    // leaves only the closing text, so the request has one block and the label says that just the
    // file name was used.
    const std::vector<Fall> faelle = {
        {Texterkennung::NurWoNoetig, {"document", "text"}, "Claude liest PDF"},
        {Texterkennung::Immer, {"document", "text"}, "Claude liest PDF"},
        {Texterkennung::Nie, {"text"}, "nur Dateiname"},
    };
    const auto pfad = scanpdf();
    for (const Fall& f : faelle) {
        // Unrecognisable: the PDF was sent already, or mode Nie forbids sending it, so no second try.
        claude.skript({testhilfe::erfolg(antwort(false))});
        // The fake's count runs on across scripts, so each case compares with the count before it:
        // the three cases end at 1, 2 and 3.
        const std::size_t vorher = claude.anzahl();
        const auto r = analysiere(pfad, "", f.modus);
        ASSERT_TRUE(r) << r.fehler();
        EXPECT_EQ(r->ergebnis.weg, f.weg);
        EXPECT_EQ(r->ergebnis.seiten, 1u);
        EXPECT_FALSE(r->ergebnis.info.erkennbar);
        ASSERT_EQ(claude.anzahl(), vorher + 1) << f.weg;
        const FakeAnfrage anfrage = claude.anfragen().back();
        EXPECT_EQ(blockarten(anfrage), f.bloecke);
        // With nothing readable the closing text gains a sentence saying so. The page count is
        // still given, since the PDF was opened even though its page yielded no text.
        if (f.modus == Texterkennung::Nie) {
            EXPECT_EQ(schlusstext(anfrage),
                      "Bisheriger Dateiname: scan0002.pdf\nSeitenzahl: 1\nVom Inhalt ist nichts lesbar \u2013 nur Name "
                      "und Ablageort stehen zur Verf\u00fcgung.");
        }
    }
}

TEST_F(AnalyseTest, UnerkennbareTextebeneGehtNochEinmalAlsPdf) {
    const std::string md5 = "0123456789abcdef0123456789abcde2";
    // The first answer rejects the text layer, which triggers a second request with the PDF as
    // document. The differing `thema` shows which of the two answers became the result.
    claude.skript({testhilfe::erfolg(antwort(false)), testhilfe::erfolg(antwort(true, "Zweiter Blick"))});
    const auto r = analysiere(textpdf(), md5);
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(r->ergebnis.weg, "Claude liest PDF");
    EXPECT_EQ(r->ergebnis.seiten, 1u);
    EXPECT_EQ(r->ergebnis.info.thema, "Zweiter Blick");
    ASSERT_EQ(claude.anzahl(), 2u);
    EXPECT_EQ(blockarten(claude.anfragen()[0]), (std::vector<std::string>{"text", "text"}));
    EXPECT_EQ(blockarten(claude.anfragen()[1]), (std::vector<std::string>{"document", "text"}));
    // What is remembered is the second result, not the unrecognisable first one.
    EXPECT_EQ(analyse::suche_ergebnis(md5), r->ergebnis);

    // The second answer stands whatever it says; an unrecognisable one is not remembered.
    const std::string md5_b = "0123456789abcdef0123456789abcde3";
    claude.skript({testhilfe::erfolg(antwort(false)), testhilfe::erfolg(antwort(false, "Immer noch nichts"))});
    const auto zwei = analysiere(textpdf("scan0003.pdf"), md5_b);
    ASSERT_TRUE(zwei) << zwei.fehler();
    EXPECT_EQ(zwei->ergebnis.weg, "Claude liest PDF");
    EXPECT_EQ(zwei->ergebnis.info.thema, "Immer noch nichts");
    // Two requests from the first file plus two from this one.
    EXPECT_EQ(claude.anzahl(), 4u);
    EXPECT_FALSE(analyse::suche_ergebnis(md5_b));
}

// The second request is only an attempt to improve on the first. When it fails, the analysis still
// succeeds with the first answer, and the label stays "Textebene" because the PDF reading brought
// nothing.
TEST_F(AnalyseTest, ScheiterndeZweiteAnfrageLaesstDieErsteAntwortStehen) {
    claude.skript({testhilfe::erfolg(antwort(false, "Erster Blick")),
                   testhilfe::api_fehler(413, "request too large")});
    const auto r = analysiere(textpdf());
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(claude.anzahl(), 2u);
    EXPECT_EQ(r->ergebnis.weg, "Textebene");
    EXPECT_EQ(r->ergebnis.seiten, 1u);
    EXPECT_EQ(r->ergebnis.info.thema, "Erster Blick");
    EXPECT_FALSE(r->ergebnis.info.erkennbar);
}

// An unrecognisable answer leads to a second request only if the PDF may be sent and has not been
// sent yet.
TEST_F(AnalyseTest, KeinZweiterVersuch) {
    struct Fall {
        std::string name;
        std::string bytes;
        Texterkennung modus;
    };
    // One case per reason: mode Nie forbids sending the PDF, Immer has already sent it, and the
    // image and the plain text are no PDFs, so there is no other form to try.
    const std::vector<Fall> faelle = {
        {"text_nie.pdf", testhilfe::einfaches_pdf({BRIEFTEXT}), Texterkennung::Nie},
        {"scan_immer.pdf", testhilfe::einfaches_pdf({""}), Texterkennung::Immer},
        {"foto.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(64, '\0'), Texterkennung::NurWoNoetig},
        {"brief.txt", BRIEFTEXT, Texterkennung::NurWoNoetig},
    };
    for (const Fall& f : faelle) {
        claude.skript({testhilfe::erfolg(antwort(false))});
        const std::size_t vorher = claude.anzahl();
        const auto r = analysiere(datei(f.name, f.bytes), "", f.modus);
        ASSERT_TRUE(r) << f.name << ": " << r.fehler();
        EXPECT_FALSE(r->ergebnis.info.erkennbar);
        EXPECT_EQ(claude.anzahl(), vorher + 1) << f.name;
    }
}

// Covers failures on both sides of the request: an error from the API and a file that cannot be
// read in the first place.
TEST_F(AnalyseTest, FehlerDerAnfrageKommtUnveraendertZurueck) {
    const std::string md5 = "0123456789abcdef0123456789abcde4";
    claude.skript({testhilfe::api_fehler(401, "invalid x-api-key")});
    const auto r = analysiere(textpdf(), md5);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), "API-Schlüssel ungültig.");
    EXPECT_EQ(claude.anzahl(), 1u);
    // A failed analysis leaves no entry, so the next run with this md5 asks again.
    EXPECT_FALSE(analyse::suche_ergebnis(md5));

    const auto kaputt = analysiere(datei("kaputt.pdf", "kein PDF, nur Text"));
    ASSERT_FALSE(kaputt);
    EXPECT_EQ(kaputt.fehler(), "keine gültige PDF-Datei (beschädigt?)");
    // Extraction fails before anything is sent, so the count stays at the 1 of the previous
    // request.
    EXPECT_EQ(claude.anzahl(), 1u);
}

TEST_F(AnalyseTest, BildUndWordDokument) {
    claude.skript({testhilfe::erfolg(antwort(true)), testhilfe::erfolg(antwort(true))});
    // The upper-case extension is recognised as an image too, and the closing text repeats the
    // name exactly as it is on disk.
    const auto bild = analysiere(datei("foto.JPG", "\xFF\xD8\xFF\xE0 jpeg bytes"));
    ASSERT_TRUE(bild) << bild.fehler();
    EXPECT_EQ(bild->ergebnis.weg, "Bild");
    // An image has no page count, which is why the closing text checked below ends after the file
    // name, without a "Seitenzahl" line.
    EXPECT_FALSE(bild->ergebnis.seiten);
    EXPECT_EQ(blockarten(claude.anfragen()[0]), (std::vector<std::string>{"image", "text"}));
    EXPECT_EQ(schlusstext(claude.anfragen()[0]), "Bisheriger Dateiname: foto.JPG");

    const auto docx = ordner / "Brief.docx";
    // The word is split over two runs of one paragraph. Runs must be joined without a space, so
    // that "Rech" and "nung" give "Rechnung".
    testhilfe::schreibe_docx(docx, "<w:p><w:r><w:t>Rech</w:t></w:r><w:r><w:t>nung</w:t></w:r></w:p>");
    const auto word = analysiere(docx);
    ASSERT_TRUE(word) << word.fehler();
    EXPECT_EQ(word->ergebnis.weg, "Word-Text");
    EXPECT_EQ(claude.anfragen()[1].inhalt()[0]["text"], "Inhalt des Dokuments:\nRechnung");
}

// Sets up three sources that could each answer: a note in the PDF, a memory entry, and a name that
// fits the scheme for a name-only request. The note has to win.
TEST_F(AnalyseTest, VermerkImPdfGehtVorGedaechtnis) {
    const std::string md5 = "0123456789abcdef0123456789abcde5";
    const auto pfad = textpdf("2024-01-02 Brief Amt.pdf");
    Ergebnis vermerk{Info{}, "Textebene", 1};
    vermerk.info.erkennbar = true;
    vermerk.info.thema = "Aus dem Vermerk";
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Amt"}, "", vermerk));
    Ergebnis gemerkt = vermerk;
    // Note and memory entry differ in `thema` alone, so the comparison below shows which one was
    // used.
    gemerkt.info.thema = "Aus dem Gedaechtnis";
    analyse::merke_ergebnis(md5, gemerkt);

    const auto r = analysiere(pfad, md5, Texterkennung::NurWoNoetig, true, true);
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_TRUE(r->wiederverwendet);
    EXPECT_EQ(r->ergebnis, vermerk);
    // No script has been set up to this point: a reused result must come about without any
    // request.
    EXPECT_EQ(claude.anzahl(), 0u);
    EXPECT_EQ(analyse::suche_ergebnis(md5), gemerkt);  // nothing stored from the note

    // Without reuse neither is looked at, but the fresh result replaces the memory entry.
    claude.skript({testhilfe::erfolg(antwort(true, "Frisch"))});
    const auto frisch = analysiere(pfad, md5, Texterkennung::NurWoNoetig, false);
    ASSERT_TRUE(frisch) << frisch.fehler();
    EXPECT_FALSE(frisch->wiederverwendet);
    EXPECT_EQ(frisch->ergebnis.info.thema, "Frisch");
    EXPECT_EQ(claude.anzahl(), 1u);
    EXPECT_EQ(analyse::suche_ergebnis(md5), frisch->ergebnis);
}

TEST_F(AnalyseTest, GedaechtnisFuerJedeArtVonDokument) {
    const std::string md5 = "0123456789abcdef0123456789abcde6";
    // A Word text has no page count, and the empty value must come back from the memory as it was
    // stored.
    Ergebnis gemerkt{antwort_info(), "Word-Text", std::nullopt};
    analyse::merke_ergebnis(md5, gemerkt);

    // A note is looked for in PDFs only: a .docx holding a note's bytes goes straight to the memory.
    const auto pfad = textpdf("vorlage.pdf");
    Ergebnis vermerk{antwort_info(), "Textebene", 1};
    vermerk.info.thema = "Vermerk";
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {}, "", vermerk));
    const auto docx = ordner / "Brief.docx";
    // Renaming keeps the bytes, so the .docx is in truth a PDF with a note. Looking for notes by
    // content instead of extension would return "Vermerk" here.
    std::filesystem::rename(pfad, docx);

    const auto r = analysiere(docx, md5);
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_TRUE(r->wiederverwendet);
    EXPECT_EQ(r->ergebnis, gemerkt);
    EXPECT_EQ(claude.anzahl(), 0u);

    // Without a key the memory is off: the same file goes to extraction, and that fails.
    const auto ohne = analysiere(docx, "");
    ASSERT_FALSE(ohne);
    // Compares only the start of the message; what follows it is left open.
    EXPECT_TRUE(ohne.fehler().starts_with("kein gültiges .docx")) << ohne.fehler();
    EXPECT_EQ(claude.anzahl(), 0u);
}

TEST_F(AnalyseTest, SchonBenannteDateiNurNachDemNamen) {
    const std::string md5 = "0123456789abcdef0123456789abcde7";
    // Date, kind and further words make a name that fits the scheme. With `nur_name` set, such a
    // file is judged by its name although it has a readable text layer.
    const auto benannt = textpdf("2023-05-04 Rechnung Strom Stadtwerke.pdf");
    claude.skript({testhilfe::erfolg(antwort(true))});
    const auto r = analysiere(benannt, md5, Texterkennung::NurWoNoetig, true, true);
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(r->ergebnis.weg, "nur Dateiname (schon benannt)");
    // No page count, since the PDF is not opened for its content, and for the same reason the
    // request consists of the closing text alone.
    EXPECT_FALSE(r->ergebnis.seiten);
    ASSERT_EQ(claude.anzahl(), 1u);
    EXPECT_EQ(blockarten(claude.anfragen()[0]), (std::vector<std::string>{"text"}));
    EXPECT_TRUE(schlusstext(claude.anfragen()[0]).ends_with("ohne etwas zu erfinden. erkennbar: true."));
    // A name-only result is remembered like one drawn from the content.
    EXPECT_EQ(analyse::suche_ergebnis(md5), r->ergebnis);

    // A name outside the scheme goes through extraction.
    claude.skript({testhilfe::erfolg(antwort(true))});
    const auto frei = analysiere(textpdf("Rechnung.pdf"), "", Texterkennung::NurWoNoetig, true, true);
    ASSERT_TRUE(frei) << frei.fehler();
    EXPECT_EQ(frei->ergebnis.weg, "Textebene");

    // A failing name-only request is the result; no extraction, no second try.
    claude.skript({testhilfe::api_fehler(404, "model: claude-x")});
    const auto fehler = analysiere(textpdf("2023-05-05 Brief Amt.pdf"), "", Texterkennung::NurWoNoetig, true, true);
    ASSERT_FALSE(fehler);
    EXPECT_EQ(fehler.fehler(), "Modell nicht gefunden: model: claude-x");
    // One request for each of the three files in this test: the last one failed and was not
    // followed by another.
    EXPECT_EQ(claude.anzahl(), 3u);
}

TEST_F(AnalyseTest, AbbruchErreichtDieAnfrage) {
    const std::string md5 = "0123456789abcdef0123456789abcde8";
    // Set before the call, so the analysis meets the flag already raised. The scripted answer
    // would succeed, which leaves the flag as the reason for the error.
    std::atomic<bool> abbruch{true};
    claude.skript({testhilfe::erfolg(antwort(true))});
    const auto r = analysiere_datei(textpdf(), md5, settings, Texterkennung::NurWoNoetig, true, false, "", &abbruch);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), "Abgebrochen");
    EXPECT_FALSE(analyse::suche_ergebnis(md5));
}

TEST_F(AnalyseTest, AntwortWirdAlsInfoGelesen) {
    // Content with nothing to read, so the request needs no file: scan.pdf is passed for its name
    // only and is never created in the folder.
    inhalt::Inhalt nur_name;
    nur_name.weg = "nur Dateiname";
    nur_name.nichts_lesbar = true;
    // Both helpers change a fresh copy of the valid answer, so a case differs from an accepted one
    // in exactly one field.
    auto ohne = [](std::string feld) {
        nlohmann::json a = antwort(true);
        a.erase(feld);
        return a;
    };
    auto mit = [](std::string feld, nlohmann::json wert) {
        nlohmann::json a = antwort(true);
        a[feld] = std::move(wert);
        return a;
    };
    // The same answer as a bare array. The values are read by position, so the order of names in
    // this loop has to match the order in which Info's fields are read; swapping two would put a
    // value into the wrong field.
    nlohmann::json liste = nlohmann::json::array();
    for (const char* feld : {"erkennbar", "datum", "art", "thema", "absender", "personen", "schlagwoerter",
                             "zusammenfassung", "sammelscan", "sicherheit"})
        liste.push_back(antwort(true)[feld]);
    // One element too few, without `sicherheit`, and one too many.
    nlohmann::json neun = liste, elf = liste;
    neun.erase(neun.size() - 1);
    elf.push_back("mehr");
    // Wrong in two ways, by type at the front and by length. The expected error is the one about
    // the type, so elements are read before a surplus is noticed.
    nlohmann::json elf_falsch = elf;
    elf_falsch[0] = "ja";

    struct Fall {
        nlohmann::json antwort;
        std::string fehler;  // empty: accepted
    };
    // Accepted are an unknown extra field, a `sicherheit` outside the usual words and the array
    // form. Rejected are a missing field, a wrong type, null in place of a string, a wrong array
    // length and a bare string.
    const std::vector<Fall> faelle = {
        {mit("extra", {{"tief", {1, 2}}}), ""},
        {mit("sicherheit", "sehr hoch"), ""},
        {liste, ""},
        {ohne("datum"), "Antwort unvollständig: missing field `datum`"},
        {mit("personen", "MM"), "Antwort unvollständig: invalid type: string \"MM\", expected a sequence"},
        {mit("thema", nullptr), "Antwort unvollständig: invalid type: null, expected a string"},
        {neun, "Antwort unvollständig: invalid length 9, expected struct Info with 10 elements"},
        {elf, "Antwort unvollständig: invalid length 11, expected fewer elements in array"},
        {elf_falsch, "Antwort unvollständig: invalid type: string \"ja\", expected a boolean"},
        {"Rechnung", "Antwort unvollständig: invalid type: string \"Rechnung\", expected struct Info"},
    };
    for (const Fall& f : faelle) {
        claude.skript({testhilfe::erfolg(f.antwort)});
        const auto r = analyse::frage_claude(ordner / "scan.pdf", settings, nur_name, "");
        if (f.fehler.empty()) {
            ASSERT_TRUE(r) << f.antwort.dump() << ": " << r.fehler();
            // For the array case this also shows that the second element ended up in `datum`.
            EXPECT_EQ(r->datum, "2024-03-07");
        } else {
            ASSERT_FALSE(r) << f.antwort.dump();
            EXPECT_EQ(r.fehler(), f.fehler) << f.antwort.dump();
        }
    }

    // The language is a global switch. It is set back before the first ASSERT, because a failing
    // ASSERT leaves the test at once and later tests would then get English messages. The English
    // text below thus also shows that the message is built during the call.
    einstellungen::ENGLISCH = true;
    claude.skript({testhilfe::erfolg(ohne("art"))});
    const auto englisch = analyse::frage_claude(ordner / "scan.pdf", settings, nur_name, "");
    einstellungen::ENGLISCH = false;
    ASSERT_FALSE(englisch);
    EXPECT_EQ(englisch.fehler(), "Response incomplete: missing field `art`");
}
