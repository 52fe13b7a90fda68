/*
 * Writes small files of different kinds into a temporary folder and reads them back through
 * inhalt::lies_inhalt, which chooses the reader by the file's extension. A read ends in one of
 * three ways: content with a single block, the name-only result, or an error with a text and a
 * flag for temporary failures. The helpers below check the first two. The message language is a
 * global switch, so tests that set it to English set it back at the end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"
#include "inhalt/inhalt.h"
#include "inhalt/zip.h"

using inhalt::Inhalt;
using inhalt::Texterkennung;

namespace {

// Holds the other two arguments fixed, so that the tests vary nothing but the file.
gemein::Resultat<Inhalt> lies(const std::filesystem::path& pfad) {
    return inhalt::lies_inhalt(pfad, Texterkennung::NurWoNoetig, false);
}

// Returns a reference into `inhalt`, which must outlive its use. EXPECT doesn't stop the test, but
// at() and std::get throw on a missing or different block, so a wrong result fails instead of
// being read as text.
const std::string& text_von(const Inhalt& inhalt) {
    EXPECT_EQ(inhalt.bloecke.size(), 1u);
    return std::get<claude::Inhaltsblock::Text>(inhalt.bloecke.at(0).wert).text;
}

// Compares with nur_name() and then checks the fields one by one, so that a changed nur_name() is
// noticed as well.
void erwarte_nur_name(const Inhalt& inhalt) {
    EXPECT_EQ(inhalt, inhalt::nur_name());
    EXPECT_TRUE(inhalt.bloecke.empty());
    EXPECT_EQ(inhalt.weg, "nur Dateiname");
    EXPECT_TRUE(inhalt.nichts_lesbar);
    EXPECT_FALSE(inhalt.auszug);
    EXPECT_FALSE(inhalt.seiten.has_value());
}

}  // namespace

TEST(Leerraum, Verdichten) {
    EXPECT_EQ(inhalt::verdichte_leerraum(" \tMiete\u3000\u00A0Juni\n\n\u2029289EUR \u0085"), "Miete Juni 289EUR");
    EXPECT_EQ(inhalt::verdichte_leerraum("\u200Bx"), "\u200Bx");  // U+200B is no white space
    EXPECT_EQ(inhalt::verdichte_leerraum(" \n "), "");

    // In pieces the result is the same, also when a gap falls between two pieces.
    inhalt::Verdichter v;
    // "nung " and the no-break space form one gap over two pieces and give one space. The empty
    // piece changes nothing, and the last space never reaches the text, as no word follows. The
    // count is 8 + 1 + 5 = 14.
    for (const char* stueck : {"  Rech", "nung ", "\u00A0", "Strom", "", " "}) inhalt::verdichte_weiter(v, stueck);
    EXPECT_EQ(v.text, "Rechnung Strom");
    EXPECT_EQ(v.zeichen, 14u);
}

TEST(Textdatei, InhaltUndKodierung) {
    testhilfe::TempOrdner ordner;
    struct Fall {
        std::string name;
        std::string bytes;
        std::string text;  // empty: name only
    };
    // Bytes that are not UTF-8 are replaced one by one, not refused. The literal is split before
    // "e" because a hex escape would take that letter as a further digit. Markup and entities stay
    // as they are in these kinds, and "seite.HTML" shows that the case of the extension doesn't
    // matter.
    const std::vector<Fall> faelle = {
        {"brief.txt", "  Grüße \r\n aus\t Köln \n", "Grüße aus Köln"},
        {"latin1.txt", "Gr\xFC\xDF" "e", "Gr\uFFFD\uFFFDe"},
        {"leer.txt", " \n\t \u00A0\n", ""},
        {"tabelle.csv", "Datum;Betrag\n2026-05-31;289", "Datum;Betrag 2026-05-31;289"},
        {"post.eml", "Subject: Rechnung\r\n\r\nHallo", "Subject: Rechnung Hallo"},
        {"alt.rtf", "{\\rtf1 Hallo}", "{\\rtf1 Hallo}"},
        {"seite.HTML", "<p>Hallo &amp; tsch&uuml;ss</p>", "<p>Hallo &amp; tsch&uuml;ss</p>"},
        {"a.htm", "<b>x</b>", "<b>x</b>"},
        {"d.xml", "<a>x</a>", "<a>x</a>"},
        {"notiz.md", "# Titel", "# Titel"},
    };
    for (const auto& fall : faelle) {
        testhilfe::schreibe_datei(ordner / fall.name, fall.bytes);
        auto inhalt = lies(ordner / fall.name);
        // ASSERT leaves the test here on an error, so *inhalt below has a value.
        ASSERT_TRUE(inhalt.ok()) << fall.name << ": " << inhalt.fehler();
        if (fall.text.empty()) {
            erwarte_nur_name(*inhalt);
            continue;
        }
        EXPECT_EQ(text_von(*inhalt), fall.text) << fall.name;
        EXPECT_EQ(inhalt->weg, "Text");
        EXPECT_FALSE(inhalt->auszug || inhalt->nichts_lesbar || inhalt->seiten);
    }
}

TEST(Textdatei, LangerTextGrenzenUndStuecke) {
    testhilfe::TempOrdner ordner;
    // 70,000 two-byte characters: the block holds the first 60,000.
    std::string lang;
    for (int i = 0; i < 70000; ++i) lang += "ä";
    testhilfe::schreibe_datei(ordner / "lang.txt", lang);
    auto inhalt = lies(ordner / "lang.txt");
    ASSERT_TRUE(inhalt.ok());
    // Counted in characters: a limit of 60,000 bytes would show as 30,000 here.
    EXPECT_EQ(gemein::zeichenzahl(text_von(*inhalt)), 60000u);

    // Mostly white space, so the whole file is read in several chunks; characters and broken
    // sequences straddle the chunk borders and must decode as if the file were read at once.
    std::string gemischt(3u << 20, ' ');
    // The three bytes of "€" lie one before and two after the 1 MiB mark, two before and one after
    // the 2 MiB mark, once clear of a border, and once as the very last bytes of the file.
    for (std::size_t stelle : {(1u << 20) - 1, (2u << 20) - 2, (2u << 20) + 100, (3u << 20) - 3}) {
        gemischt.replace(stelle - 1, 1, "x");
        gemischt.replace(stelle, 3, "\xE2\x82\xAC");  // "€"
    }
    gemischt.replace((1u << 20) + 500, 2, "\xE2\x82");  // a sequence cut short
    // Replaces the middle byte of the "€" set at 2 MiB - 2, so the bytes there are E2 C3 AC: a
    // lone E2, then a pair with the border between its halves.
    gemischt.replace((2u << 20) - 1, 1, "\xC3");        // right at the border, cut short too
    testhilfe::schreibe_datei(ordner / "stuecke.txt", gemischt);
    auto stuecke = lies(ordner / "stuecke.txt");
    ASSERT_TRUE(stuecke.ok());
    // The expected text decodes the whole file first and condenses it afterwards. It is far below
    // 60,000 characters, so the cut plays no part.
    EXPECT_EQ(text_von(*stuecke), inhalt::verdichte_leerraum(gemein::utf8_verlustbehaftet(gemischt)));
}

TEST(Textdatei, RiesigeDateiWirdNichtGanzGelesen) {
    testhilfe::TempOrdner ordner;
    const auto pfad = ordner / "riesig.txt";
    // Creates the file, as the open below has no O_CREAT.
    testhilfe::schreibe_datei(pfad, "");
    const int fd = ::open(pfad.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // The ll suffix is needed: 8 << 30 doesn't fit into a 32-bit int.
    ASSERT_EQ(::ftruncate(fd, 8ll << 30), 0);  // 8 GiB of zero bytes, without using the disk
    ::close(fd);
    auto inhalt = lies(pfad);
    ASSERT_TRUE(inhalt.ok());
    // A zero byte is no white space, so it is kept and counts as a character. The first 60,000
    // fill the block, and reading can stop there.
    EXPECT_EQ(text_von(*inhalt), std::string(60000, '\0'));
}

TEST(Textdatei, NichtLesbar) {
    testhilfe::TempOrdner ordner;
    for (const char* name : {"fehlt.txt", "fehlt.png", "fehlt.pdf"}) {
        auto inhalt = lies(ordner / name);
        ASSERT_FALSE(inhalt.ok());
        EXPECT_EQ(inhalt.fehler(), "nicht lesbar: No such file or directory (os error 2)");
    }
    // Only the opening words are translated; the system's part stays the same. The switch is
    // global and would change the messages in later tests if it stayed on.
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(lies(ordner / "fehlt.txt").fehler(), "not readable: No such file or directory (os error 2)");
    einstellungen::ENGLISCH = false;
}

// Whether the system failed to read the file (gone, a disk error: it may be readable later) or the
// content itself is broken decides whether a failed analysis is the document's own.
TEST(Lesefehler, DesSystemsSindVoruebergehendKaputterInhaltNicht) {
    testhilfe::TempOrdner ordner;
    // Reading /proc/self/mem at offset 0 fails with EIO after the file opened, as a failing disk does.
    for (const char* name : {"platte.txt", "platte.png", "platte.pdf"})
        std::filesystem::create_symlink("/proc/self/mem", ordner / name);
    testhilfe::schreibe_datei(ordner / "kaputt.pdf", "kein PDF");
    testhilfe::schreibe_zip(ordner / "ohne.docx", {{"andere.xml", "x"}});
    testhilfe::schreibe_datei(ordner / "kein_zip.docx", "kein Archiv");
    testhilfe::schreibe_zip(ordner / "ohne.odt", {{"mimetype", "x"}});
    // One byte above the limit, the smallest entry that must be refused.
    testhilfe::schreibe_zip(ordner / "bombe.odt", {{"content.xml", std::string(inhalt::ZIP_EINTRAG_GRENZE + 1, ' ')}});

    struct Fall {
        const char* name;
        std::string fehler;  // the text begins with this
        bool voruebergehend;
    };
    const std::string fehlt = "No such file or directory (os error 2)";
    // A missing .odt has the system's text without "nicht lesbar: ", unlike the other kinds. The
    // flag follows the cause: true for the missing files and the failing reads, false where the
    // bytes were read and turned out unusable.
    const std::vector<Fall> faelle = {
        {"fehlt.txt", "nicht lesbar: " + fehlt, true},
        {"fehlt.png", "nicht lesbar: " + fehlt, true},
        {"fehlt.pdf", "nicht lesbar: " + fehlt, true},
        {"fehlt.docx", "nicht lesbar: " + fehlt, true},
        {"fehlt.odt", fehlt, true},
        {"platte.txt", "nicht lesbar: Input/output error (os error 5)", true},
        {"platte.png", "nicht lesbar: Input/output error (os error 5)", true},
        {"platte.pdf", "nicht lesbar: Input/output error (os error 5)", true},
        {"kaputt.pdf", "keine gültige PDF-Datei (beschädigt?)", false},
        {"ohne.docx", "word/document.xml fehlt – beschädigtes Dokument", false},
        {"kein_zip.docx", "kein gültiges .docx: invalid Zip archive: ", false},
        {"ohne.odt", "specified file not found in archive", false},
        {"bombe.odt", "i/o error: entry larger than 64 MiB when unpacked", false},
    };
    for (const Fall& fall : faelle) {
        auto inhalt = lies(ordner / fall.name);
        ASSERT_FALSE(inhalt.ok()) << fall.name;
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
        EXPECT_EQ(inhalt.fehler().rfind(fall.fehler, 0), 0u) << fall.name << ": " << inhalt.fehler();
        EXPECT_EQ(inhalt.fehlerwert().voruebergehend, fall.voruebergehend) << fall.name;
    }
}

TEST(AndereDateien, NurDerNameOhneLesen) {
    // None of these files exists: a name-only kind is not even opened.
    testhilfe::TempOrdner ordner;
    // Only the last extension counts, so "archiv.tar.gz" is a .gz. A name like ".pdf" has no
    // extension for std::filesystem, and "punkt." has just the dot. An attempt to read would give
    // an error, so ok() proves that none was made.
    for (const char* name : {"notiz.markdown", "ohne_endung", ".pdf", "archiv.tar.gz", "punkt."}) {
        auto inhalt = lies(ordner / name);
        ASSERT_TRUE(inhalt.ok()) << name;
        erwarte_nur_name(*inhalt);
    }
}

TEST(Bild, MedientypUndGrenze) {
    testhilfe::TempOrdner ordner;
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"a.jpg", "image/jpeg"}, {"foto.JPEG", "image/jpeg"}, {"b.png", "image/png"},
        {"c.gif", "image/gif"},  {"d.webp", "image/webp"},
    };
    for (const auto& [name, typ] : faelle) {
        testhilfe::schreibe_datei(ordner / name, "kein echtes Bild");  // the bytes are not checked
        auto inhalt = lies(ordner / name);
        ASSERT_TRUE(inhalt.ok()) << name;
        ASSERT_EQ(inhalt->bloecke.size(), 1u);
        const auto& bild = std::get<claude::Inhaltsblock::Bild>(inhalt->bloecke[0].wert);
        EXPECT_EQ(bild.media_type, typ) << name;
        // The block holds the file's bytes as they are, not yet encoded for sending.
        EXPECT_EQ(bild.daten, "kein echtes Bild");
        EXPECT_EQ(inhalt->weg, "Bild");
        EXPECT_FALSE(inhalt->auszug || inhalt->nichts_lesbar || inhalt->seiten);
    }

    // The limit is inclusive: 5 * 1024 * 1024 = 5242880 bytes still go in. One byte more is no
    // error but falls back to the name.
    testhilfe::schreibe_datei(ordner / "genau.png", std::string(inhalt::BILD_GRENZE, 'x'));
    auto genau = lies(ordner / "genau.png");
    ASSERT_TRUE(genau.ok());
    EXPECT_EQ(std::get<claude::Inhaltsblock::Bild>(genau->bloecke.at(0).wert).daten.size(), 5242880u);

    testhilfe::schreibe_datei(ordner / "gross.png", std::string(inhalt::BILD_GRENZE + 1, 'x'));
    auto gross = lies(ordner / "gross.png");
    ASSERT_TRUE(gross.ok());
    erwarte_nur_name(*gross);
}

TEST(Word, TextUndFehler) {
    testhilfe::TempOrdner ordner;
    // Runs within a paragraph are joined without a gap, so "Rech" and "nung" are one word; the
    // paragraph's end becomes a space.
    testhilfe::schreibe_docx(ordner / "brief.docx",
                             "<w:p><w:r><w:t>Rech</w:t></w:r><w:r><w:t>nung</w:t></w:r></w:p><w:p><w:r><w:t>Mai</w:t></w:r></w:p>");
    auto inhalt = lies(ordner / "brief.docx");
    ASSERT_TRUE(inhalt.ok());
    EXPECT_EQ(text_von(*inhalt), "Rechnung Mai");
    EXPECT_EQ(inhalt->weg, "Word-Text");

    testhilfe::schreibe_docx(ordner / "leer.docx", "<w:p/>");
    auto leer = lies(ordner / "leer.docx");
    ASSERT_TRUE(leer.ok());
    erwarte_nur_name(*leer);

    testhilfe::schreibe_zip(ordner / "kaputt.docx", {{"andere.xml", "x"}});
    auto kaputt = lies(ordner / "kaputt.docx");
    ASSERT_FALSE(kaputt.ok());
    EXPECT_EQ(kaputt.fehler(), "word/document.xml fehlt – beschädigtes Dokument");
}

TEST(OpenDocument, TagsWerdenLeerraumEntitaetenBleiben) {
    testhilfe::TempOrdner ordner;
    // Here each tag turns into white space, so the span splits "Rech nung", unlike the runs in a
    // Word file. "<>" has nothing inside and stays as text. The "<" after "1" opens a tag that
    // ends at the next ">", so "< 2</office:body>" vanishes as a whole and only "1" is left.
    const std::string inhaltsteil =
        "<?xml version=\"1.0\"?><office:document-content><office:body><text:p>Rech<text:span>nung</text:span>"
        " M&amp;M</text:p><text:p>a <> b</text:p><text:p>1 < 2</office:body>";
    testhilfe::schreibe_zip(ordner / "brief.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                   {"content.xml", inhaltsteil}});
    auto inhalt = lies(ordner / "brief.odt");
    ASSERT_TRUE(inhalt.ok()) << inhalt.fehler();
    EXPECT_EQ(text_von(*inhalt), "Rech nung M&amp;M a <> b 1");
    EXPECT_EQ(inhalt->weg, "Text");

    // Many almost-tags and one endless tag cost one pass, not one search each.
    std::string boese;
    for (int i = 0; i < 200000; ++i) boese += "<>";
    // Ends in 100,001 "<" with no ">" after them. A new search to the end from each of them would
    // take about 5 billion steps.
    boese += "<" + std::string(100000, 'a') + ">Ende<" + std::string(100000, '<');
    testhilfe::schreibe_zip(ordner / "boese.odt", {{"content.xml", boese}});
    auto lang = lies(ordner / "boese.odt");
    ASSERT_TRUE(lang.ok());
    // The cut falls within the leading "<>" pairs: 30,000 of them fill the block.
    EXPECT_EQ(gemein::zeichenzahl(text_von(*lang)), 60000u);
    EXPECT_EQ(text_von(*lang).substr(0, 6), "<><><>");
}

TEST(OpenDocument, MeldungenDesZipLesers) {
    testhilfe::TempOrdner ordner;
    testhilfe::schreibe_zip(ordner / "ohne.odt", {{"mimetype", "x"}});
    testhilfe::schreibe_datei(ordner / "kein_zip.odt", "Das ist kein Archiv, auch wenn es so heißt.");
    // Unlike a plain text file, where such bytes are replaced, an archive entry that is not UTF-8
    // is refused.
    testhilfe::schreibe_zip(ordner / "latin1.odt", {{"content.xml", "<p>Gr\xFC\xDF" "e</p>"}});
    // The third argument encrypts the entry. It is reported as unsupported, not as broken.
    testhilfe::schreibe_zip(ordner / "verschluesselt.odt", {{"content.xml", "<p>x</p>"}}, "geheim");
    testhilfe::schreibe_zip(ordner / "bombe.odt", {{"content.xml", std::string(inhalt::ZIP_EINTRAG_GRENZE + 1, ' ')}});

    struct Fall {
        std::string name;
        std::string fehler;
        bool anfang = false;  // the text only begins like this
    };
    const std::vector<Fall> faelle = {
        {"ohne.odt", "specified file not found in archive"},
        {"kein_zip.odt", "invalid Zip archive: ", true},
        {"fehlt.odt", "No such file or directory (os error 2)"},
        {"latin1.odt", "i/o error: entry is not valid UTF-8"},
        {"verschluesselt.odt", "unsupported Zip archive: ", true},
        {"bombe.odt", "i/o error: entry larger than 64 MiB when unpacked"},
    };
    einstellungen::ENGLISCH = true;  // the messages are the same in both languages
    for (const auto& fall : faelle) {
        auto inhalt = lies(ordner / fall.name);
        ASSERT_FALSE(inhalt.ok()) << fall.name;
        if (fall.anfang)
            EXPECT_EQ(inhalt.fehler().rfind(fall.fehler, 0), 0u) << inhalt.fehler();
        else
            EXPECT_EQ(inhalt.fehler(), fall.fehler);
    }
    einstellungen::ENGLISCH = false;
}
