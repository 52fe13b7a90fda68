/*
 * Checks how a path is reduced to its last component and its extension, and which extensions count
 * as a document.
 */
#include <gtest/gtest.h>

#include "dateien/dateiname.h"

using namespace dateien;

// A leading dot starts a name and not an extension, a trailing slash is ignored, and a byte that
// is not UTF-8 becomes U+FFFD. "Ä" keeps its case.
TEST(Endung, LetzteEndungKlein) {
    const std::pair<const char*, const char*> faelle[] = {
        {"/a/Brief.PDF", "pdf"}, {"archiv.tar.gz", "gz"}, {".profil", ""},    {"Scan", ""},
        {"Notiz.", ""},          {"/", ""},               {"/a/..", ""},      {"a/b.Ä", "Ä"},
        {"/a/b.JPG/", "jpg"},    {"/x.d/Akte", ""},       {"a.\xFF", "\uFFFD"}, {".a.TXT", "txt"},
    };
    for (const auto& [pfad, erwartet] : faelle) EXPECT_EQ(endung(pfad), erwartet) << pfad;
}

TEST(Dateiname, LetzteKomponente) {
    EXPECT_EQ(dateiname("/Akten/Brief.pdf"), "Brief.pdf");
    EXPECT_EQ(dateiname("/Akten/"), "Akten");
    EXPECT_EQ(dateiname("/"), "");
    EXPECT_EQ(dateiname("a/.."), "");
    EXPECT_EQ(dateiname("Gr\xFC\xDF" "e.pdf"), "Gr\uFFFD\uFFFD" "e.pdf");
}

// ".pdf" is refused because it has no extension.
TEST(IstDokument, NurDieBehandeltenArten) {
    for (const char* ja : {"a.pdf", "b.JPEG", "c.jpg", "d.Png", "e.docx"}) EXPECT_TRUE(ist_dokument(ja)) << ja;
    for (const char* nein : {"a.txt", "b.odt", "c.gif", "Akte", "d.doc", ".pdf"}) EXPECT_FALSE(ist_dokument(nein)) << nein;
}
