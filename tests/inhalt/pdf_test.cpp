/*
 * Writes generated PDFs to a folder, runs them through inhalt::lies_inhalt and checks which route
 * each takes: text layer, whole PDF, excerpt of either, or file name only. The route shows in
 * `weg`, the payload in `bloecke`, and lies() and fehler() wrap the call for expected success and
 * expected failure. Subset PDFs are loaded again with lies_zurueck() to see which pages they
 * really hold. Tests that switch the global language flag must set it back, because the others
 * compare German texts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "einstellungen/sprache.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "inhalt/inhalt.h"
#include "inhalt/pdf.h"
#include "pdf_vorlagen.h"

using inhalt::Inhalt;
using inhalt::Texterkennung;
using testvorlage::gute_seiten;
using testvorlage::leere_seiten;

namespace {

// GoogleTest makes a new fixture object for each test, so every test has its own `ordner` member
// and file names only need to differ within one test.
struct PdfTest : ::testing::Test {
    testhilfe::TempOrdner ordner;

    std::filesystem::path datei(const std::string& name, const std::string& bytes) {
        testhilfe::schreibe_datei(ordner / name, bytes);
        return ordner / name;
    }

    // An unexpected error is recorded with its message and an empty Inhalt returned, so the test
    // runs on without reading a missing value.
    Inhalt lies(const std::filesystem::path& pfad, Texterkennung modus = Texterkennung::NurWoNoetig,
                bool erzwingen = false) {
        auto inhalt = inhalt::lies_inhalt(pfad, modus, erzwingen);
        EXPECT_TRUE(inhalt.ok()) << inhalt.fehler();
        return inhalt.ok() ? *inhalt : Inhalt{};
    }

    std::string fehler(const std::filesystem::path& pfad, Texterkennung modus = Texterkennung::NurWoNoetig) {
        auto inhalt = inhalt::lies_inhalt(pfad, modus, false);
        EXPECT_FALSE(inhalt.ok());
        return inhalt.ok() ? std::string() : inhalt.fehler();
    }
};

// Throws when block k is missing or is not text, which GoogleTest reports as a failure. The
// reference points into `inhalt` and is valid only as long as that is.
const std::string& text_von(const Inhalt& inhalt, std::size_t k = 0) {
    return std::get<claude::Inhaltsblock::Text>(inhalt.bloecke.at(k).wert).text;
}
const std::string& pdf_von(const Inhalt& inhalt) {
    return std::get<claude::Inhaltsblock::Pdf>(inhalt.bloecke.at(0).wert).daten;
}

// Page count and page texts of a PDF, read back with both libraries.
struct Gelesen {
    std::optional<std::uint64_t> seiten;
    std::vector<std::string> texte;
};
// The two results are independent: `seiten` stays empty when lade_pdf() fails, while `texte` may
// still hold pages. The source keeps a pointer to `bytes`, which therefore must live through both
// calls.
Gelesen lies_zurueck(const std::string& bytes) {
    inhalt::PdfQuelle quelle;
    quelle.bytes = &bytes;
    auto geladen = inhalt::lade_pdf(quelle);
    return {geladen ? std::optional<std::uint64_t>(geladen->seiten) : std::nullopt, inhalt::seitentexte(quelle)};
}

// Without the separator find() gives npos, and the whole text comes back.
std::string vor(const std::string& text, const std::string& trenner) { return text.substr(0, text.find(trenner)); }

}  // namespace

// The signature may come late, but not too late: behind 600 other bytes the file is still
// accepted, behind 1024 it is refused. Three bytes of the signature are not enough, and an
// upper-case file suffix makes no difference.
TEST_F(PdfTest, Signatur) {
    const std::string gut = testhilfe::einfaches_pdf(gute_seiten(1));
    EXPECT_EQ(lies(datei("vorspann.pdf", std::string(600, 'x') + gut)).weg, "Textebene");
    EXPECT_EQ(lies(datei("Brief.PDF", gut)).weg, "Textebene");

    // "%PDF" alone passes the test; neither library can load it, so the bytes themselves are sent.
    const Inhalt nur_kopf = lies(datei("kopf.pdf", "%PDF"));
    EXPECT_EQ(nur_kopf.weg, "Claude liest PDF");
    EXPECT_EQ(pdf_von(nur_kopf), "%PDF");
    EXPECT_FALSE(nur_kopf.seiten.has_value());

    EXPECT_EQ(fehler(datei("spaet.pdf", std::string(1024, 'x') + gut)), "keine gültige PDF-Datei (beschädigt?)");
    EXPECT_EQ(fehler(datei("kurz.pdf", "%PD")), "keine gültige PDF-Datei (beschädigt?)");
    // Reads the file written just above once more, now for the English message. EXPECT does not
    // leave the test on failure, so the flag is set back even then.
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(fehler(ordner / "kurz.pdf"), "not a valid PDF file (damaged?)");
    einstellungen::ENGLISCH = false;
}

// Both files are small, so only the mode, the force flag and the presence of text decide. Forcing
// wins over the mode Nie, and a scan in the mode Nie leaves nothing but the name, the one case
// with nichts_lesbar set.
TEST_F(PdfTest, KleinesPdfNachModus) {
    const auto text = datei("text.pdf", testhilfe::einfaches_pdf(gute_seiten(3)));
    const auto scan = datei("scan.pdf", testhilfe::einfaches_pdf(leere_seiten(2)));
    struct Fall {
        std::filesystem::path pfad;
        Texterkennung modus;
        bool erzwingen;
        std::string weg;
        std::uint64_t seiten;
    };
    const std::vector<Fall> faelle = {
        {text, Texterkennung::NurWoNoetig, false, "Textebene", 3},
        {text, Texterkennung::Nie, false, "Textebene", 3},
        {text, Texterkennung::Immer, false, "Claude liest PDF", 3},
        {text, Texterkennung::Nie, true, "Claude liest PDF", 3},
        {scan, Texterkennung::NurWoNoetig, false, "Claude liest PDF", 2},
        {scan, Texterkennung::Immer, false, "Claude liest PDF", 2},
        {scan, Texterkennung::Nie, false, "nur Dateiname", 2},
    };
    for (const auto& fall : faelle) {
        const Inhalt inhalt = lies(fall.pfad, fall.modus, fall.erzwingen);
        EXPECT_EQ(inhalt.weg, fall.weg) << fall.pfad << " " << inhalt::bezeichnung(fall.modus);
        EXPECT_EQ(inhalt.seiten, fall.seiten);
        EXPECT_FALSE(inhalt.auszug);
        EXPECT_EQ(inhalt.nichts_lesbar, fall.weg == "nur Dateiname");
        // A small PDF must be passed on byte for byte, not written anew.
        if (fall.weg == "Claude liest PDF") {
            EXPECT_EQ(pdf_von(inhalt), testhilfe::lies_datei(fall.pfad));
        }
        if (fall.weg == "Textebene") {
            // rfind() with position 0 tests the beginning only. The line break after "Seite 1" has
            // become a space here, and the next check shows page 2 following page 1 with a single
            // space between them.
            EXPECT_EQ(text_von(inhalt).rfind("Seite 1 Sehr geehrte Kundin, anbei", 0), 0u) << text_von(inhalt);
            EXPECT_NE(text_von(inhalt).find("Stadtwerke Seite 2 Sehr"), std::string::npos);
        }
    }
}

TEST_F(PdfTest, UnbrauchbareTextebeneImModusNie) {
    // Digits only: no good words, so only the length decides.
    const auto lang = datei("lang.pdf", testhilfe::einfaches_pdf({"1234567890 1234567890 1234567890 123456789012"}));
    // This text has 39 characters, blanks included, against 45 in the one above. In the mode Nie
    // the longer one passes as text and the shorter one leaves only the name with its page count
    // of 1; where recognition is allowed, the shorter one goes out as a PDF.
    const auto kurz = datei("kurz.pdf", testhilfe::einfaches_pdf({"1234567890 1234567890 1234567890 123456"}));
    const Inhalt mit = lies(lang, Texterkennung::Nie);
    EXPECT_EQ(mit.weg, "Textebene");
    EXPECT_EQ(text_von(mit), "1234567890 1234567890 1234567890 123456789012");
    EXPECT_EQ(lies(kurz, Texterkennung::Nie), inhalt::nur_name(1));
    EXPECT_EQ(lies(kurz, Texterkennung::NurWoNoetig).weg, "Claude liest PDF");
}

// With 41 pages the document is too long to go whole, although its file is small; GrenzeVon20MiB
// shows that 40 pages still pass. The excerpt marks each chosen page with its number and the
// total, and page 4 is the first one left out.
TEST_F(PdfTest, LangesPdfAlsTextauszug) {
    const Inhalt inhalt = lies(datei("lang.pdf", testhilfe::einfaches_pdf(gute_seiten(41))));
    EXPECT_EQ(inhalt.weg, "Textebene (Auszug)");
    EXPECT_TRUE(inhalt.auszug);
    EXPECT_EQ(inhalt.seiten, 41u);
    const std::string& text = text_von(inhalt);
    EXPECT_EQ(vor(text, "\n"), "Hinweis: sehr langes Dokument mit 41 Seiten, hier nur Auszüge.");
    for (int k : {1, 2, 3, 10, 20, 30, 40, 41})
        EXPECT_NE(text.find("\n[Seite " + std::to_string(k) + " von 41]\nSeite " + std::to_string(k) + " Sehr"),
                  std::string::npos) << k;
    EXPECT_EQ(text.find("[Seite 4 von 41]"), std::string::npos);
}

// The choice is the first three pages, every tenth and the last two. With 41 pages, page 40 is
// both a tenth and the last but one, which gives eight pages.
TEST_F(PdfTest, LangesPdfAlsSeitenauswahl) {
    const Inhalt inhalt = lies(datei("lang.pdf", testhilfe::einfaches_pdf(gute_seiten(41))), Texterkennung::Immer);
    EXPECT_EQ(inhalt.weg, "Claude liest PDF (Auszug)");
    EXPECT_TRUE(inhalt.auszug);
    EXPECT_FALSE(inhalt.nichts_lesbar);
    EXPECT_EQ(inhalt.seiten, 41u);
    // Block 0 is the subset PDF, block 1 the note that names its pages.
    ASSERT_EQ(inhalt.bloecke.size(), 2u);
    EXPECT_EQ(text_von(inhalt, 1),
              "Hinweis: Das Original hat 41 Seiten. Beigefügt sind nur die Seiten 1, 2, 3, 10, 20, 30, 40, 41.");
    const Gelesen teil = lies_zurueck(pdf_von(inhalt));
    EXPECT_EQ(teil.seiten, 8u);
    std::vector<std::string> koepfe;
    // The first line of each page carries its original number, so this proves which pages were
    // kept and in what order, not just how many.
    for (const auto& t : teil.texte) koepfe.push_back(vor(t, "\n"));
    EXPECT_EQ(koepfe, (std::vector<std::string>{"Seite 1", "Seite 2", "Seite 3", "Seite 10", "Seite 20", "Seite 30",
                                                "Seite 40", "Seite 41"}));
}

TEST_F(PdfTest, SeitenauswahlLaesstEntfernteSeitenWirklichWeg) {
    // Page 5 carries 8 MiB, reachable from outline, named destinations, open action, a link,
    // the structure tree and a form field whose appearance carries another 8 MiB.
    const std::string original = testvorlage::pdf_mit_ballast(gute_seiten(41), {8u << 20, 5});
    // Makes sure the ballast is really in the file, twice 8 MiB; otherwise the small result below
    // would prove nothing.
    ASSERT_GT(original.size(), 16u << 20);
    const Gelesen ganz = lies_zurueck(original);
    ASSERT_EQ(ganz.seiten, 41u);

    const Inhalt inhalt = lies(datei("ballast.pdf", original), Texterkennung::Immer);
    ASSERT_EQ(inhalt.weg, "Claude liest PDF (Auszug)");
    // A single reference left to page 5 or to the form field would bring 8 MiB along and break
    // this limit of 200 KiB.
    EXPECT_LT(pdf_von(inhalt).size(), 200u << 10);
    const Gelesen teil = lies_zurueck(pdf_von(inhalt));
    EXPECT_EQ(teil.seiten, 8u);
    ASSERT_EQ(teil.texte.size(), 8u);
    // Index 3 is the fourth page of the choice 1, 2, 3, 10.
    EXPECT_EQ(vor(teil.texte[3], "\n"), "Seite 10");
}

// When the subset is too large, the text layer steps in even in the mode Immer. Blank pages have
// no text to fall back on, so only the name and the page count of 41 remain.
TEST_F(PdfTest, ZuGrosseSeitenauswahl) {
    // The ballast hangs on the catalog and stays in any subset: 25 MiB is over the limit.
    const Inhalt mit_text =
        lies(datei("gross.pdf", testvorlage::pdf_mit_ballast(gute_seiten(41), {25u << 20, 0})), Texterkennung::Immer);
    EXPECT_EQ(mit_text.weg, "Textebene (Auszug)");
    EXPECT_TRUE(mit_text.auszug);
    EXPECT_EQ(mit_text.seiten, 41u);

    const Inhalt ohne_text =
        lies(datei("scan.pdf", testvorlage::pdf_mit_ballast(leere_seiten(41), {25u << 20, 0})), Texterkennung::Immer);
    EXPECT_EQ(ohne_text, inhalt::nur_name(41));
}

// The limit includes its last byte: 20971520 bytes go out whole, one more leads to the excerpt.
// Both files have 40 pages, so size alone makes the difference. The excerpt of 40 pages contains
// 39, which shows that the last two pages are taken and not only the tenths.
TEST_F(PdfTest, GrenzeVon20MiB) {
    const std::size_t grenze = 20u << 20;
    const auto genau = datei("genau.pdf", testvorlage::pdf_genau(leere_seiten(40), grenze));
    ASSERT_EQ(std::filesystem::file_size(genau), grenze);
    const Inhalt klein = lies(genau);
    EXPECT_EQ(klein.weg, "Claude liest PDF");
    EXPECT_EQ(pdf_von(klein).size(), grenze);

    const auto mehr = datei("mehr.pdf", testvorlage::pdf_genau(leere_seiten(40), grenze + 1));
    const Inhalt gross = lies(mehr);
    EXPECT_EQ(gross.weg, "Claude liest PDF (Auszug)");
    EXPECT_EQ(text_von(gross, 1),
              "Hinweis: Das Original hat 40 Seiten. Beigefügt sind nur die Seiten 1, 2, 3, 10, 20, 30, 39, 40.");
}

TEST_F(PdfTest, NichtLadbaresGrossesPdf) {
    // A page tree that contains itself: the object library refuses it, the text extractor reads on.
    std::string bytes = testhilfe::einfaches_pdf(gute_seiten(42));
    // Object 3 is the page tree itself, as the check for its /Count confirms. Its first child is
    // replaced by a reference back to it, with 13 characters for 13, so all byte offsets in the
    // file stay right.
    const std::size_t kinder = bytes.find("/Kids [ 4 0 R");
    ASSERT_NE(kinder, std::string::npos);
    ASSERT_NE(bytes.find("3 0 obj\n<< /Count 42"), std::string::npos);
    bytes.replace(kinder, 13, "/Kids [ 3 0 R");
    const auto pfad = datei("schleife.pdf", bytes);
    // These checks hold the test's precondition: no page count from one library, but more than 40
    // page texts from the other.
    ASSERT_FALSE(lies_zurueck(bytes).seiten.has_value());
    ASSERT_GT(lies_zurueck(bytes).texte.size(), 40u);

    // The page texts suffice for an excerpt, though the page count stays unknown. The mode Immer
    // needs a subset PDF instead, which cannot be made without loading the file.
    const Inhalt text = lies(pfad);
    EXPECT_EQ(text.weg, "Textebene (Auszug)");
    EXPECT_FALSE(text.seiten.has_value());
    EXPECT_EQ(fehler(pfad, Texterkennung::Immer), "PDF zu groß und nicht zerlegbar");
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(fehler(pfad, Texterkennung::Immer), "PDF too large and cannot be split");
    einstellungen::ENGLISCH = false;
}

// A file that cannot be opened is still sent whole as long as it is small, only without a page
// count. In the mode Nie just the name is left, also without a count. The options are changed step
// by step below, so each case builds on the one before.
TEST_F(PdfTest, BeschaedigtUndVerschluesselt) {
    const std::string gut = testhilfe::einfaches_pdf(gute_seiten(3));
    const auto halb = datei("halb.pdf", gut.substr(0, gut.size() / 2));
    const Inhalt beschaedigt = lies(halb);
    EXPECT_EQ(beschaedigt.weg, "Claude liest PDF");
    EXPECT_FALSE(beschaedigt.seiten.has_value());
    EXPECT_EQ(lies(halb, Texterkennung::Nie), inhalt::nur_name());

    testhilfe::PdfOptionen optionen;
    optionen.seitentexte = gute_seiten(3);
    optionen.benutzer_passwort = "geheim";
    optionen.besitzer_passwort = "chef";
    const auto klein_gesperrt = datei("gesperrt.pdf", testhilfe::baue_pdf(optionen));
    const Inhalt gesperrt = lies(klein_gesperrt);
    EXPECT_EQ(gesperrt.weg, "Claude liest PDF");
    EXPECT_FALSE(gesperrt.seiten.has_value());

    // Neither library can count its 41 pages, so by its size it is small and goes whole.
    optionen.seitentexte = gute_seiten(41);
    const Inhalt lang_gesperrt = lies(datei("lang_gesperrt.pdf", testhilfe::baue_pdf(optionen)), Texterkennung::Immer);
    EXPECT_EQ(lang_gesperrt.weg, "Claude liest PDF");
    EXPECT_FALSE(lang_gesperrt.seiten.has_value());

    // Encrypted for the owner only: it opens, and the subset for Claude goes without encryption.
    optionen.benutzer_passwort.clear();
    // Still 41 pages from the step before, but now they can be counted, so the long route with a
    // subset applies.
    const Inhalt auswahl = lies(datei("besitzer.pdf", testhilfe::baue_pdf(optionen)), Texterkennung::Immer);
    ASSERT_EQ(auswahl.weg, "Claude liest PDF (Auszug)");
    EXPECT_EQ(pdf_von(auswahl).find("/Encrypt"), std::string::npos);
    EXPECT_EQ(lies_zurueck(pdf_von(auswahl)).texte.size(), 8u);
}

TEST_F(PdfTest, VieleDateienGleichzeitig) {
    // Each call loads its own documents; the workers of an analysis pool run them side by side.
    const auto kurz = datei("kurz.pdf", testhilfe::einfaches_pdf(gute_seiten(2)));
    const auto lang = datei("lang.pdf", testhilfe::einfaches_pdf(gute_seiten(41)));
    const auto kaputt = datei("kaputt.pdf", "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 9 0 R");
    // The expected results come from single calls before any thread starts.
    const Inhalt erwartet_kurz = lies(kurz);
    const Inhalt erwartet_lang = lies(lang, Texterkennung::Immer);
    std::vector<std::thread> faeden;
    std::atomic<int> abweichungen{0};
    for (int f = 0; f < 8; ++f)
        faeden.emplace_back([&] {
            // Eight threads with four rounds of three files make 96 calls. The short file is
            // compared in full, the long one by its route and its note, the broken one by its
            // route. Each ok() is tested before its value is read, and a round adds at most one
            // deviation.
            for (int i = 0; i < 4; ++i) {
                auto a = inhalt::lies_inhalt(kurz, Texterkennung::NurWoNoetig, false);
                auto b = inhalt::lies_inhalt(lang, Texterkennung::Immer, false);
                auto c = inhalt::lies_inhalt(kaputt, Texterkennung::NurWoNoetig, false);
                if (!a.ok() || *a != erwartet_kurz || !b.ok() || b->weg != erwartet_lang.weg ||
                    b->bloecke.at(1) != erwartet_lang.bloecke.at(1) || !c.ok() || c->weg != "Claude liest PDF")
                    ++abweichungen;
            }
        });
    // The threads use the test's local variables by reference, so all must have ended before the
    // count is read and the test returns.
    for (auto& f : faeden) f.join();
    EXPECT_EQ(abweichungen, 0);
}
