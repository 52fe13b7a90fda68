/*
 * Tests the text extraction from .docx files at two levels. The DocxText cases hand XML straight
 * to text_aus_dokument and check joining, blanks, entities and malformed input; the DocxDatei
 * cases write files into a temporary folder and send them through lies_text, which gives either
 * the text or an error message. The messages follow the global einstellungen::ENGLISCH, so a test
 * that switches it must switch it back: the other expected messages are German.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/docx.h"
#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"
#include "inhalt/zip.h"

namespace {

// w:pPr begins with the letters of w:p, just as w:tab and w:tbl begin with those of w:t, so tag
// names have to be compared whole. Matching by prefix would take the properties for a paragraph.
std::string absatz(const std::string& innen) { return "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr>" + innen + "</w:p>"; }
std::string lauf(const std::string& text) { return "<w:r><w:rPr><w:b/></w:rPr><w:t>" + text + "</w:t></w:r>"; }

// Guard for the global language flag. The destructor also runs when a failed ASSERT leaves the
// test early, so later tests find German again. It sets false and not the former value, so an
// inner guard would end the English of an outer one.
struct Sprache {
    explicit Sprache(bool englisch) { einstellungen::ENGLISCH = englisch; }
    ~Sprache() { einstellungen::ENGLISCH = false; }
};

}  // namespace

TEST(DocxText, Dokumentteil) {
    struct Fall {
        std::string xml;
        std::string text;
    };
    // Entities are decoded in a single pass: an escaped ampersand followed by lt; yields the four
    // characters &lt; and no angle bracket, and a numeric reference such as &#228; stays as
    // written. A self-closing w:t opens no text, so the x after it is still found.
    const std::vector<Fall> faelle = {
        // Runs of one word join, paragraphs are separated by one blank.
        {absatz(lauf("Rech") + lauf("nung")) + absatz(lauf("Strom")), "Rechnung Strom"},
        {absatz("<w:r><w:t xml:space=\"preserve\"> Betrag: </w:t><w:t\txml:space=\"preserve\">289EUR</w:t></w:r>"),
         "Betrag: 289EUR"},
        // Cell properties leave nothing behind; cells of one row and the rows themselves are separated.
        {"<w:tbl><w:tblPr><w:tblW w:w=\"5000\"/></w:tblPr><w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\"/></w:tcPr>" +
             absatz(lauf("A")) + "</w:tc><w:tc>" + absatz(lauf("B")) + "</w:tc></w:tr><w:tr><w:tc>" +
             lauf("C") + "</w:tc><w:tc>" + lauf("D") + "</w:tc></w:tr></w:tbl>",
         "A B CD"},
        {"<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r>", "a b c"},
        {absatz("<w:r><w:t/><w:t>x</w:t></w:r>"), "x"},
        {lauf("&lt;&gt;&quot;&apos;&amp;") + lauf(" &amp;lt; &#228; &amp;amp;"), "<>\"'& &lt; &#228; &amp;"},
        {absatz("<w:r><w:rPr/></w:r>"), ""},
        // Unicode white space in the text collapses like ASCII blanks.
        {lauf("\u00A0Miete\u2003\u2003Juni\n"), "Miete Juni"},
        // Malformed XML: an unclosed text element is skipped, a "<" without ">" ends the walk.
        {lauf("eins") + "<w:t>kein Ende", "eins"},
        {lauf("eins") + absatz(lauf("zwei")) + "< kaputt", "eins zwei"},
    };
    for (const auto& fall : faelle) EXPECT_EQ(docx::text_aus_dokument(fall.xml), fall.text) << fall.xml;
}

TEST(DocxText, BoesartigesXmlBleibtLinear) {
    // Each of these would take minutes with a search per tag or repeated erasing.
    std::string offen;
    // That is 1.2 MB without one closing tag. Looking for the end afresh from each opening tag
    // would read about 120 GB in total.
    for (int i = 0; i < 200000; ++i) offen += "<w:t>x";
    EXPECT_EQ(docx::text_aus_dokument(offen), "");

    // The brackets at the end are never closed, so a search for the closing one must not start
    // again at each of them.
    const std::string langer_tag = "<w:t " + std::string(100000, 'a') + ">Text</w:t>" + std::string(100000, '<');
    EXPECT_EQ(docx::text_aus_dokument(langer_tag), "Text");

    // Each five-byte entity shrinks to one character, 500,000 bytes to 100,000; replacing in place
    // would move the rest of the string each time.
    std::string entitaeten;
    for (int i = 0; i < 100000; ++i) entitaeten += "&amp;";
    EXPECT_EQ(docx::text_aus_dokument("<w:t>" + entitaeten + "</w:t>"), std::string(100000, '&'));
}

TEST(DocxDatei, LiestWordDokument) {
    testhilfe::TempOrdner ordner;
    const auto pfad = ordner / "brief.docx";
    testhilfe::schreibe_docx(pfad, absatz(lauf("Rech") + lauf("nung")) + absatz(lauf("Müller &amp; Söhne")));
    auto text = docx::lies_text(pfad);
    ASSERT_TRUE(text.ok()) << text.fehler();
    EXPECT_EQ(*text, "Rechnung Müller & Söhne");
}

TEST(DocxDatei, Fehlertexte) {
    testhilfe::TempOrdner ordner;
    testhilfe::schreibe_zip(ordner / "ohne.docx", {{"word/other.xml", "<w:t>x</w:t>"}});
    testhilfe::schreibe_datei(ordner / "pdf.docx", "%PDF-1.7\n1 0 obj\n<<>>\nendobj\n%%EOF\n");
    // The single byte FC is ü in Latin-1 but cannot occur in UTF-8, so the entry opens and only
    // its content is refused.
    testhilfe::schreibe_zip(ordner / "latin1.docx", {{"word/document.xml", "<w:t>M\xFC" "ller</w:t>"}});
    testhilfe::schreibe_zip(ordner / "verschluesselt.docx", {{"word/document.xml", "<w:t>x</w:t>"}}, "geheim");

    auto ohne = docx::lies_text(ordner / "ohne.docx");
    ASSERT_FALSE(ohne.ok());
    EXPECT_EQ(ohne.fehler(), "word/document.xml fehlt – beschädigtes Dokument");

    // An entry that cannot be opened counts as missing.
    EXPECT_EQ(docx::lies_text(ordner / "verschluesselt.docx").fehler(), "word/document.xml fehlt – beschädigtes Dokument");

    auto pdf = docx::lies_text(ordner / "pdf.docx");
    ASSERT_FALSE(pdf.ok());
    // rfind from position 0 can match only at the front, which makes this a starts-with test; the
    // zip reader's own words after the prefix are not pinned down.
    EXPECT_EQ(pdf.fehler().rfind("kein gültiges .docx: invalid Zip archive: ", 0), 0u) << pdf.fehler();

    auto fehlt = docx::lies_text(ordner / "fehlt.docx");
    ASSERT_FALSE(fehlt.ok());
    EXPECT_EQ(fehlt.fehler(), "nicht lesbar: No such file or directory (os error 2)");

    auto ordnerpfad = docx::lies_text(ordner.pfad);
    ASSERT_FALSE(ordnerpfad.ok());
    EXPECT_EQ(ordnerpfad.fehler(), "nicht lesbar: Is a directory (os error 21)");

    auto latin1 = docx::lies_text(ordner / "latin1.docx");
    ASSERT_FALSE(latin1.ok());
    EXPECT_EQ(latin1.fehler().rfind("Inhalt unlesbar: ", 0), 0u) << latin1.fehler();

    Sprache englisch(true);
    EXPECT_EQ(docx::lies_text(ordner / "ohne.docx").fehler(), "word/document.xml missing – damaged document");
    EXPECT_EQ(docx::lies_text(ordner / "pdf.docx").fehler().rfind("not a valid .docx: ", 0), 0u);
    EXPECT_EQ(docx::lies_text(ordner / "latin1.docx").fehler().rfind("content unreadable: ", 0), 0u);
}

TEST(DocxDatei, ZipBombeWirdNichtEntpackt) {
    testhilfe::TempOrdner ordner;
    // One byte past the cap is the smallest entry that has to be refused.
    const std::string gross(inhalt::ZIP_EINTRAG_GRENZE + 1, ' ');
    testhilfe::schreibe_zip(ordner / "bombe.docx", {{"word/document.xml", gross}});
    auto bombe = docx::lies_text(ordner / "bombe.docx");
    ASSERT_FALSE(bombe.ok());
    EXPECT_EQ(bombe.fehler(), "Inhalt unlesbar: i/o error: entry larger than 64 MiB when unpacked");

    // The same archive with headers that claim a tiny entry: reading stops at the cap all the same.
    std::string bytes = testhilfe::lies_datei(ordner / "bombe.docx");
    // ZIP stores the unpacked size twice, at offset 22 of the local header and at offset 24 of the
    // central directory entry; the third signature byte, 3 or 1, tells the two apart. Both are
    // changed, so neither header gives the true size away.
    for (const std::string& signatur : {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)}) {
        const std::size_t stelle = bytes.find(signatur);
        ASSERT_NE(stelle, std::string::npos);
        const std::size_t feld = stelle + (signatur[2] == '\x03' ? 22 : 24);
        // Little-endian 16. The explicit length 4 is needed because the bytes contain zeros:
        // without it the string would end after its first byte and the archive would lose three
        // bytes.
        bytes.replace(feld, 4, std::string("\x10\x00\x00\x00", 4));
    }
    testhilfe::schreibe_datei(ordner / "luege.docx", bytes);
    auto luege = docx::lies_text(ordner / "luege.docx");
    ASSERT_FALSE(luege.ok());
    EXPECT_EQ(luege.fehler().rfind("Inhalt unlesbar: ", 0), 0u) << luege.fehler();
}
