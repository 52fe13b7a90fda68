/*
 * Checks a rename that refuses to overwrite, through both overloads: one fills a std::error_code
 * and returns a bool, the other carries the system's message as text in its result. The success
 * and collision cases also look at the files left on disk, since a wrong return value and a lost
 * file are separate failures.
 */
#include <gtest/gtest.h>

#include "dateien/fehler.h"
#include "dateien/umbenennen.h"
#include "hilfe/temp.h"

using namespace dateien;
using testhilfe::TempOrdner;
namespace fs = std::filesystem;

TEST(OsFehlertext, MeldungUndNummer) {
    EXPECT_EQ(os_fehlertext(2), "No such file or directory (os error 2)");
    // A code made from std::errc has errno numbers as its values, so file_exists prints as 17, the
    // number of EEXIST.
    EXPECT_EQ(os_fehlertext(std::make_error_code(std::errc::file_exists)), "File exists (os error 17)");
}

TEST(UmbenennenOhneErsetzen, BenenntUm) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "alt.pdf", "inhalt");
    ASSERT_TRUE(umbenennen_ohne_ersetzen(t / "alt.pdf", t / "neu.pdf").ok());
    EXPECT_FALSE(fs::exists(t / "alt.pdf"));
    EXPECT_EQ(testhilfe::lies_datei(t / "neu.pdf"), "inhalt");
    // Its own name is no obstacle.
    EXPECT_TRUE(umbenennen_ohne_ersetzen(t / "neu.pdf", t / "neu.pdf").ok());
    EXPECT_EQ(testhilfe::lies_datei(t / "neu.pdf"), "inhalt");
}

TEST(UmbenennenOhneErsetzen, ErsetztKeineVorhandeneDatei) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "alt.pdf", "mein");
    testhilfe::schreibe_datei(t / "neu.pdf", "fremd");
    std::error_code fehler;
    EXPECT_FALSE(umbenennen_ohne_ersetzen(t / "alt.pdf", t / "neu.pdf", fehler));
    // Comparing with std::errc goes through the error condition, so this holds for the generic and
    // the system category alike.
    EXPECT_EQ(fehler, std::errc::file_exists);
    EXPECT_EQ(testhilfe::lies_datei(t / "neu.pdf"), "fremd");
    EXPECT_EQ(testhilfe::lies_datei(t / "alt.pdf"), "mein");

    // A second hard link of the same file is another entry and stays as well.
    fs::create_hard_link(t / "alt.pdf", t / "zweit.pdf");
    // POSIX rename() does nothing and reports success when both names are links to one file, so a
    // plain rename would claim success here with alt.pdf still in place.
    EXPECT_FALSE(umbenennen_ohne_ersetzen(t / "alt.pdf", t / "zweit.pdf", fehler));
    EXPECT_EQ(fehler, std::errc::file_exists);
    EXPECT_TRUE(fs::exists(t / "alt.pdf"));
    // Its own name stays no obstacle for a file with several links.
    EXPECT_TRUE(umbenennen_ohne_ersetzen(t / "alt.pdf", t / "alt.pdf", fehler));

    auto text = umbenennen_ohne_ersetzen(t / "alt.pdf", t / "neu.pdf");
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.fehler(), "File exists (os error 17)");
}

TEST(UmbenennenOhneErsetzen, FehlendeQuelle) {
    TempOrdner t;
    auto r = umbenennen_ohne_ersetzen(t / "fehlt.pdf", t / "neu.pdf");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), "No such file or directory (os error 2)");
}
