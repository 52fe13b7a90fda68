// The checked side-file writer with other endings than the keyword writer's: the transfer's
// appended tail and the undo's cut-back, which makes a file shorter.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hilfe/temp.h"
#include "tags/nebendatei.h"

namespace {

namespace fs = std::filesystem;

struct timespec aenderungszeit(const fs::path& p) {
    // Zeroed first, so a failed stat yields time 0, which no test here expects.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mtim;
}

void setze_alte_zeit(const fs::path& p) {
    // Leaves the access time alone and sets the modification time. The nanoseconds use all nine
    // digits, so a copy that kept only seconds or microseconds would be noticed.
    const struct timespec zeiten[2] = {{0, UTIME_OMIT}, {1'600'000'000, 123'456'789}};
    ::utimensat(AT_FDCWD, p.c_str(), zeiten, 0);
}

TEST(NebendateiMitEndung, NameDerNebendatei) {
    // The old extension is replaced whatever its case, and a name without one simply gets the
    // ending appended.
    EXPECT_EQ(tags::nebendatei_pfad("/a/Brief.PDF", "pdf.zurueck"), "/a/Brief.pdf.zurueck");
    EXPECT_EQ(tags::nebendatei_pfad("/a/Brief.pdf", "pdf.uebertrag"), "/a/Brief.pdf.uebertrag");
    EXPECT_EQ(tags::nebendatei_pfad("/a/ohne", "pdf.zurueck"), "/a/ohne.pdf.zurueck");
    EXPECT_EQ(tags::nebendatei_pfad("/a/Brief.pdf"), "/a/Brief.pdf.schlagwort");
}

TEST(NebendateiMitEndung, KuerztAufDenAnfangUndBehaeltDieZeit) {
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "Brief.pdf";
    const std::string alt = "%PDF-1.4 Original", jetzt = alt + "\nNachtrag";
    // A rest of an interrupted cut-back is a prefix of the file and is replaced.
    for (const std::string& rest : {std::string(), alt.substr(0, 5)}) {
        testhilfe::schreibe_datei(pfad, jetzt);
        setze_alte_zeit(pfad);
        if (!rest.empty()) testhilfe::schreibe_datei(ordner / "Brief.pdf.zurueck", rest);
        // The new content comes before the content expected in the file now. Here the new content
        // is a view into jetzt, so jetzt must outlive the call.
        const auto r = tags::ersetze_ueber_nebendatei(pfad, std::string_view(jetzt).substr(0, alt.size()), jetzt, "pdf.zurueck");
        ASSERT_TRUE(r.ok()) << r.fehler();
        EXPECT_EQ(testhilfe::lies_datei(pfad), alt);
        EXPECT_FALSE(fs::exists(ordner / "Brief.pdf.zurueck"));
        EXPECT_EQ(aenderungszeit(pfad).tv_sec, 1'600'000'000);
        EXPECT_EQ(aenderungszeit(pfad).tv_nsec, 123'456'789);
    }
}

TEST(NebendateiMitEndung, VeraenderteDateiBleibtUnberuehrt) {
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "Brief.pdf";
    testhilfe::schreibe_datei(pfad, "%PDF-1.4 Original\nNachtrag und eine Notiz des Nutzers");
    // The file begins with the expected bytes but goes on after them, so comparing just the
    // beginning would wrongly cut off the user's note.
    const auto r = tags::ersetze_ueber_nebendatei(pfad, "%PDF-1.4 Original", "%PDF-1.4 Original\nNachtrag", "pdf.zurueck");
    EXPECT_EQ(r.fehler(), "Pr\u00fcfung fehlgeschlagen: Original ver\u00e4ndert");
    EXPECT_EQ(testhilfe::lies_datei(pfad), "%PDF-1.4 Original\nNachtrag und eine Notiz des Nutzers");
    EXPECT_FALSE(fs::exists(ordner / "Brief.pdf.zurueck"));
}

}  // namespace
