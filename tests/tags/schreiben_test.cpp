// Writing keywords, subject and note: the result must be a correct PDF for independent readers,
// the earlier bytes an exact prefix, and every refusal must leave the file as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>
#include <string>
#include <vector>

#include "beispiel.h"
#include "einstellungen/sprache.h"
#include "hilfe/befehl.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "tags/tags.h"

namespace {

namespace fs = std::filesystem;
using testhilfe::PdfAufbau;
using testhilfe::PdfInfo;
using testhilfe::PdfOptionen;

// The modification time with its nanoseconds, so that a time restored only to the second is
// noticed.
struct timespec aenderungszeit(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mtim;
}

// Gives the file a fixed modification time and leaves the access time alone through UTIME_OMIT.
// The nanosecond part is not zero, so dropping it while restoring the time would show.
void setze_aenderungszeit(const fs::path& p) {
    const struct timespec zeiten[2] = {{0, UTIME_OMIT}, {1577880000, 123456789}};
    ::utimensat(AT_FDCWD, p.c_str(), zeiten, 0);
}

// The entry keys of the last revision of the Info dictionary, in file order.
std::vector<std::string> letzte_info_schluessel(const std::string& bytes) {
    // Searches backwards: first the last /Aktenlotse line, then the nearest object start before
    // it. That finds the newest revision even if older ones stand earlier in the file. It relies
    // on the appended form, with each entry on a line of its own.
    const std::size_t anfang = bytes.rfind(" obj\n<<", bytes.rfind("\n/Aktenlotse "));
    const std::size_t ende = bytes.find("\n>>\nendobj", anfang);
    std::vector<std::string> schluessel;
    const std::string text = bytes.substr(anfang, ende - anfang);
    // Takes a name at the start of a line, made of letters only and followed by a blank. The line
    // "/Title (Testbrief)" yields "/Title".
    const std::regex zeile("\n(/[A-Za-z]+) ");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), zeile); it != std::sregex_iterator(); ++it)
        schluessel.push_back((*it)[1]);
    return schluessel;
}

// One kind of PDF to be updated, with the form its appended cross-reference section must have. The
// name only labels failures.
struct Art {
    const char* name;
    PdfOptionen optionen;
    bool tabelle;  // the appended section must be a classic table (else a stream)
};

// The table of layouts for the test below. A stream is expected just for the cases built with
// object streams; hybrid and linearised files are continued with a classic table.
std::vector<Art> arten() {
    PdfOptionen basis;
    basis.seitentexte = {"Jahresabrechnung Strom", "Seite zwei"};
    std::vector<Art> a;
    a.push_back({"klassisch", basis, true});
    // Each further case starts again from a copy of basis, so that an option set for one case does
    // not carry over into the next.
    auto o = basis; o.aufbau = PdfAufbau::Objektstroeme; a.push_back({"objektstroeme, Info im Objektstrom", o, false});
    o = basis; o.aufbau = PdfAufbau::Linearisiert; a.push_back({"linearisiert", o, true});
    o = basis; o.aufbau = PdfAufbau::Objektstroeme; o.aufbau = PdfAufbau::Hybrid; a.push_back({"hybrid", o, true});
    o = basis; o.letzter_zeilenumbruch = false; a.push_back({"ohne letzten Zeilenumbruch", o, true});
    o = basis; o.aufbau = PdfAufbau::Objektstroeme; o.letzter_zeilenumbruch = false;
    a.push_back({"objektstroeme ohne letzten Zeilenumbruch", o, false});
    // A dictionary placed directly in the trailer has no object number that an update could reuse,
    // unlike the usual reference to an object.
    o = basis; o.info = PdfInfo::Direkt; a.push_back({"Info direkt im Trailer", o, true});
    o = basis; o.info = PdfInfo::Keine; a.push_back({"ohne Info", o, true});
    o = basis; o.aufbau = PdfAufbau::Objektstroeme; o.info = PdfInfo::Keine; a.push_back({"objektstroeme ohne Info", o, false});
    // 31 bytes a mail gateway put before the header: every offset of the file counts from "%PDF-".
    const std::string vorspann = "X-Gateway: scanned 2025-03-14\r\n";
    o = basis; o.vorspann = vorspann; a.push_back({"Bytes vor dem Kopf, klassisch", o, true});
    o = basis; o.vorspann = vorspann; o.aufbau = PdfAufbau::Objektstroeme;
    a.push_back({"Bytes vor dem Kopf, objektstroeme", o, false});
    o = basis; o.vorspann = vorspann; o.aufbau = PdfAufbau::Hybrid; a.push_back({"Bytes vor dem Kopf, hybrid", o, true});
    o = basis; o.vorspann = vorspann; o.aufbau = PdfAufbau::Linearisiert;
    a.push_back({"Bytes vor dem Kopf, linearisiert", o, true});
    o = basis; o.vorspann = vorspann; o.info = PdfInfo::Keine; a.push_back({"Bytes vor dem Kopf, ohne Info", o, true});
    return a;
}

// Takes each layout through one update and checks it from several sides: the raw bytes, the file
// time, the side file, outside programs and the module's own reader.
TEST(SchreibeSchlagwoerter, JedeArtVonPdfWirdKorrektFortgeschrieben) {
    const analyse::Ergebnis ergebnis = tagstest::beispiel_ergebnis();
    for (const Art& art : arten()) {
        SCOPED_TRACE(art.name);
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        // The original stays in memory as the reference for the prefix check and for the
        // comparison after cutting back.
        const std::string alt = testhilfe::baue_pdf(art.optionen);
        testhilfe::schreibe_datei(pfad, alt);
        setze_aenderungszeit(pfad);
        // The time is read back instead of reusing the constants, since a file system may store it
        // more coarsely than it was set.
        const struct timespec vorher = aenderungszeit(pfad);

        // The keywords contain outer blanks and an empty one. Trimmed, filtered and joined they
        // must read "Strom; Abrechnung" further down.
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"  Strom ", "", "Abrechnung"},
                                                                "Stromrechnung März", ergebnis);
        ASSERT_TRUE(r.ok()) << r.fehler();

        const std::string neu = testhilfe::lies_datei(pfad);
        ASSERT_GT(neu.size(), alt.size());
        EXPECT_EQ(neu.compare(0, alt.size(), alt), 0) << "earlier bytes changed";
        const std::string anhang = neu.substr(alt.size());
        // Without a line break at its end the old file would run into the appendix: "%%EOF" and "2
        // 0 obj" would share one line, and the object header would become part of a comment.
        if (alt.back() != '\n') {
            EXPECT_EQ(anhang.front(), '\n');
        }
        // The leading line break in the search text matters: "startxref" also ends in "xref", and
        // it occurs in both forms of appendix.
        EXPECT_EQ(anhang.find("\nxref\n") != std::string::npos, art.tabelle) << anhang;
        EXPECT_EQ(anhang.find("/Type /XRef") != std::string::npos, !art.tabelle) << anhang;
        const struct timespec nachher = aenderungszeit(pfad);
        EXPECT_EQ(nachher.tv_sec, vorher.tv_sec);
        EXPECT_EQ(nachher.tv_nsec, vorher.tv_nsec);
        // The new file is prepared under this neighbouring name, which must be gone after a
        // successful update.
        EXPECT_FALSE(fs::exists(ordner / "Brief.pdf.schlagwort"));

        // Independent readers see the new entries, the old ones and all pages.
        EXPECT_EQ(tagstest::qpdf_beanstandung(pfad), "");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom; Abrechnung");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Subject"), "Stromrechnung März");
        // A file built without Info never had a title, so the update must not make one up.
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Title"), art.optionen.info == PdfInfo::Keine ? "" : "Testbrief");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Pages"), "2");
        const auto text = testhilfe::fuehre_aus("pdftotext " + testhilfe::shell_wort(pfad.string()) + " -");
        EXPECT_NE(text.ausgabe.find("Jahresabrechnung Strom"), std::string::npos) << text.ausgabe;
        // Reads the note back through the module and compares the whole record, so a field lost or
        // altered on the way is noticed.
        EXPECT_EQ(tags::lies_vermerk(pfad), ergebnis);

        // Cutting back to the earlier size gives the earlier file.
        fs::resize_file(pfad, alt.size());
        EXPECT_EQ(testhilfe::lies_datei(pfad), alt);
    }
}

// Writes twice into the same file. The second update must replace the values it sets without
// moving or doubling entries, and must append behind the first one without touching it.
TEST(SchreibeSchlagwoerter, ZweitesSchreibenErsetztAnIhrenPlaetzenUndBehaeltDieReihenfolge) {
    for (const PdfAufbau aufbau : {PdfAufbau::Klassisch, PdfAufbau::Objektstroeme}) {
        SCOPED_TRACE(aufbau == PdfAufbau::Klassisch ? "klassisch" : "objektstroeme");
        PdfOptionen o;
        o.aufbau = aufbau;
        std::string alt = testhilfe::baue_pdf(o);
        if (aufbau == PdfAufbau::Klassisch) {
            // qpdf writes keys sorted; the same bytes in another order keep every offset.
            const std::string sortiert = "<< /Author (Testautor) /Title (Testbrief) >>";
            // Both spellings have the same length. Title before Author is no longer sorted, so a
            // writer that sorted the keys would be found out.
            const std::size_t p = alt.find(sortiert);
            ASSERT_NE(p, std::string::npos);
            alt.replace(p, sortiert.size(), "<< /Title (Testbrief) /Author (Testautor) >>");
        }
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        testhilfe::schreibe_datei(pfad, alt);

        auto erstes = tagstest::beispiel_ergebnis();
        ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Erst"}, "Eins", erstes).ok());
        const std::string einmal = testhilfe::lies_datei(pfad);
        // Entries that existed keep their order, and the three new ones follow. The second layout
        // starts with the sorted order, because its text is not swapped above.
        const std::vector<std::string> erwartet =
            aufbau == PdfAufbau::Klassisch
                ? std::vector<std::string>{"/Title", "/Author", "/Keywords", "/Subject", "/Aktenlotse"}
                : std::vector<std::string>{"/Author", "/Title", "/Keywords", "/Subject", "/Aktenlotse"};
        EXPECT_EQ(letzte_info_schluessel(einmal), erwartet);

        auto zweites = erstes;
        zweites.info.thema = "Zweiter Stand";
        // The second note lacks a value that the first one had. Reading it back must give no page
        // count, not the one left over from the first revision.
        zweites.seiten.reset();
        ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Zweit"}, "Zwei", zweites).ok());
        const std::string zweimal = testhilfe::lies_datei(pfad);
        EXPECT_EQ(zweimal.compare(0, einmal.size(), einmal), 0);
        // Still the same five keys in the same order: the second update changed values in their
        // places and added nothing.
        EXPECT_EQ(letzte_info_schluessel(zweimal), erwartet);
        EXPECT_EQ(tagstest::qpdf_beanstandung(pfad), "");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Zweit");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Subject"), "Zwei");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Title"), "Testbrief");
        EXPECT_EQ(tags::lies_vermerk(pfad), zweites);
        // Both revisions are the same object, the one the trailer referred to from the start.
        const std::string info = alt.substr(alt.rfind("/Info ") + 6, 8);
        // Keeps the digits before the first blank: a trailer with "/Info 2 0 R" gives "2".
        const std::string nummer = info.substr(0, info.find(' '));
        // The search starts one byte before the appendix, because the line break in front of the
        // object number may be the last byte of the old file.
        EXPECT_NE(einmal.find("\n" + nummer + " 0 obj\n<<", alt.size() - 1), std::string::npos);
        EXPECT_NE(zweimal.find("\n" + nummer + " 0 obj\n<<", einmal.size() - 1), std::string::npos);
    }
}

// Puts 32 bytes before the header and updates the file twice. Offsets in the file count from
// "%PDF-", so both updates must leave those bytes out of their own offsets as well.
TEST(SchreibeSchlagwoerter, BytesVorDemKopfZaehlenInKeinemOffsetMit) {
    const std::string vorspann(31, 'v');
    for (const PdfAufbau aufbau : {PdfAufbau::Klassisch, PdfAufbau::Objektstroeme}) {
        SCOPED_TRACE(aufbau == PdfAufbau::Klassisch ? "klassisch" : "objektstroeme");
        PdfOptionen o;
        o.aufbau = aufbau;
        o.vorspann = vorspann + "\n";
        const std::string alt = testhilfe::baue_pdf(o);
        // The position of the header in the file: 31 letters and the line break make 32. An offset
        // from the PDF becomes a file position by adding this.
        const std::size_t kopf = vorspann.size() + 1;
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        testhilfe::schreibe_datei(pfad, alt);
        ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Erst"}, "", tagstest::beispiel_ergebnis()).ok());
        auto zweites = tagstest::beispiel_ergebnis();
        zweites.info.thema = "Zweiter Stand";
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Zweit"}, "", zweites);
        ASSERT_TRUE(r.ok()) << r.fehler();

        // Each update's startxref and /Prev count from the header, as the original's own do.
        const std::string neu = testhilfe::lies_datei(pfad);
        // Finds the last startxref at or before the given position and reads its number. The 9
        // skips the word itself; stoull passes over the line break and stops after the digits.
        const auto startxref = [&](std::size_t bis) {
            const std::size_t p = neu.rfind("startxref", bis);
            return std::stoull(neu.substr(p + 9));
        };
        // The last %%EOF before the final startxref closes the first update. It splits the file
        // into what the first update left and what the second one added.
        const std::size_t erstes_ende = neu.rfind("%%EOF", neu.rfind("startxref") - 1);
        const auto letzter = startxref(std::string::npos);
        const auto voriger = startxref(erstes_ende);
        // Jumps to where the last startxref points. If it says 700, the section must begin at byte
        // 732 of the file. A table begins with "xref" there, a stream with an object header.
        const std::string ziel = neu.substr(kopf + letzter, 20);
        EXPECT_TRUE(ziel.rfind("xref", 0) == 0 || ziel.find(" obj") != std::string::npos) << ziel;
        // The chain is checked link by link: the second update must name the first one's section
        // as /Prev.
        EXPECT_NE(neu.find("/Prev " + std::to_string(voriger), erstes_ende), std::string::npos);
        // The first update in turn must name the section of the original, whose startxref is
        // looked up within the old bytes.
        EXPECT_NE(neu.find("/Prev " + std::to_string(startxref(alt.size() - 1)), alt.size()), std::string::npos);

        EXPECT_EQ(tagstest::qpdf_beanstandung(pfad), "");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Zweit");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Title"), "Testbrief");
        EXPECT_EQ(tags::lies_vermerk(pfad), zweites);
    }
}

// With no Info object to replace, a new one is needed. The trailer's /Size is one more than the
// highest object number, so it is itself the next free number.
TEST(SchreibeSchlagwoerter, OhneInfoErhaeltDasWoerterbuchDieNaechsteFreieNummer) {
    PdfOptionen o;
    o.info = PdfInfo::Keine;
    o.letzter_zeilenumbruch = false;
    const std::string alt = testhilfe::baue_pdf(o);
    std::smatch m;
    const std::string trailer = alt.substr(alt.rfind("trailer"));
    ASSERT_TRUE(std::regex_search(trailer, m, std::regex("/Size (\\d+)")));
    const std::string naechste = m[1];
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "ohne.pdf";
    testhilfe::schreibe_datei(pfad, alt);
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt).ok());
    const std::string anhang = testhilfe::lies_datei(pfad).substr(alt.size());
    // rfind with position 0 is a test for the beginning. The line break comes first because this
    // original ends without one.
    EXPECT_EQ(anhang.rfind("\n" + naechste + " 0 obj\n", 0), 0u) << anhang;
    EXPECT_NE(anhang.find("/Info " + naechste + " 0 R"), std::string::npos) << anhang;
    EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom");
    // An empty subject and a missing result leave no trace: readers show no subject, and no note
    // is found.
    EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Subject"), "");
    EXPECT_FALSE(tags::lies_vermerk(pfad).has_value());
}

// Text values are written as hexadecimal UTF-16. The list also tests trimming beyond ASCII: the
// ideographic space U+3000 is cut off, and a keyword made of one tab is dropped.
TEST(SchreibeSchlagwoerter, SchluesselwortTexteSindUtf16MitByteOrderMark) {
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "u.pdf";
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    testhilfe::schreibe_datei(pfad, alt);
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {" Strom\u3000", "", "\t", "Abrechnung", "Noten 𝄞"},
                                                         "A", std::nullopt)
                    .ok());
    // The pair is worked out from 1D11E less 10000, which is D11E: its upper bits 34 added to D800
    // give D834, its lower ten bits 11E added to DC00 give DD1E.
    const std::string anhang = testhilfe::lies_datei(pfad).substr(alt.size());
    // "Strom; Abrechnung; Noten " and U+1D11E as the surrogate pair D834 DD1E.
    EXPECT_NE(anhang.find("/Keywords <FEFF005300740072006F006D003B0020004100620072006500630068006E0075006E0067003B0020004E006F00740065006E0020D834DD1E>"),
              std::string::npos)
        << anhang;
    // Plain ASCII gets the same form: the byte order mark FEFF, then 0041 for the letter.
    EXPECT_NE(anhang.find("/Subject <FEFF0041>"), std::string::npos) << anhang;
    EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom; Abrechnung; Noten 𝄞");
}

// With no usable keyword and no result there is nothing to write, and a subject alone does not
// change that. The file does not exist, so success shows that no attempt was made to read it.
TEST(SchreibeSchlagwoerter, OhneSchlagwortUndErgebnisWirdNichtsGelesen) {
    testhilfe::TempOrdner ordner;
    const fs::path fehlt = ordner / "gibt-es-nicht.pdf";
    EXPECT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(fehlt, {}, "Betreff allein", std::nullopt).ok());
    // Keywords of blanks, a no-break space or nothing at all count as no keywords.
    EXPECT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(fehlt, {" ", "\u00A0", ""}, "Betreff", std::nullopt).ok());
    EXPECT_FALSE(fs::exists(fehlt));
    EXPECT_FALSE(fs::exists(ordner / "gibt-es-nicht.pdf.schlagwort"));
}

// A result alone is reason enough to write. The blank keyword must then not turn up as a keyword
// entry.
TEST(SchreibeSchlagwoerter, NurDerVermerkOhneSchlagwoerter) {
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "v.pdf";
    testhilfe::schreibe_datei(pfad, testhilfe::einfaches_pdf({"x"}));
    const auto e = tagstest::beispiel_ergebnis();
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"  "}, "", e).ok());
    EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "");
    EXPECT_EQ(tags::lies_vermerk(pfad), e);
    EXPECT_EQ(tagstest::qpdf_beanstandung(pfad), "");
}

// Every kind of warning qpdf and poppler draw from the result they drew from the original already.
::testing::AssertionResult nur_was_das_original_zog(const fs::path& pdf, const fs::path& original) {
    std::string neue;
    // Both readers are asked in turn through functions of the same signature, each comparing its
    // own kinds before and after.
    for (const auto arten : {tagstest::qpdf_warnungsarten, tagstest::poppler_warnungsarten}) {
        // Kinds are compared, not numbers: a warning the original already drew may come up more
        // often in the result without failing the check.
        const auto vorher = arten(original);
        for (const std::string& art : arten(pdf))
            if (!vorher.contains(art)) neue += "\n" + art;
    }
    if (neue.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "new from qpdf or poppler:" << neue;
}

// Replaces the last occurrence, which for the entries used here is the one in the trailer. The
// cross-reference table and the objects stand before it, so their offsets stay valid even if the
// length changes. Bytes without the searched text come back as they are.
std::string mit_ersetzt(std::string bytes, const std::string& alt, const std::string& neu) {
    const std::size_t p = bytes.rfind(alt);
    if (p != std::string::npos) bytes.replace(p, alt.size(), neu);
    return bytes;
}

TEST(SchreibeSchlagwoerter, UngewoehnlicheDateienWerdenKorrektFortgeschrieben) {
    const std::string gut = testhilfe::einfaches_pdf({"Inhalt bleibt"});
    const std::size_t p = gut.rfind("startxref\n");
    // Cuts out the digits of the offset: 10 is the length of "startxref" with its line break, and
    // the number runs up to the next line break.
    const std::string offset = gut.substr(p + 10, gut.find('\n', p + 10) - p - 10);
    const std::string vorher = gut.substr(0, p);
    // The Info object under generation 3: same length, so every offset stays.
    std::string generation = gut;
    // The generation stands in three places that have to agree: the object's header, its entry in
    // the table and the reference in the trailer. Changing only one of them would make a broken
    // file instead of an unusual one.
    generation.replace(generation.find("\n2 0 obj\n"), 9, "\n2 3 obj\n");
    generation.replace(generation.find("0000000064 00000 n"), 18, "0000000064 00003 n");
    generation.replace(generation.rfind("/Info 2 0 R"), 11, "/Info 2 3 R");
    struct Fall {
        const char* name;
        std::string bytes;
        std::string anhang_beginnt;  // the appendix begins with this
    };
    // The expected beginning depends on how the file ends. After a line feed the object follows at
    // once; after "%%EOF", zero bytes or a lone carriage return the appendix must supply a line
    // break itself. The object keeps its number and generation, hence "2 3 obj" in one case.
    const std::vector<Fall> faelle = {
        {"Kommentar vor der Zahl", vorher + "startxref\n% Zeiger\n" + offset + "\n%%EOF\n", "2 0 obj\n"},
        {"Zahl auf der Zeile", vorher + "startxref " + offset + "\n%%EOF", "\n2 0 obj\n"},
        {"Müll nach dem Ende", gut + "% angehängt\n" + std::string(300, '\0'), "\n2 0 obj\n"},
        {"endet mit CR", vorher + "startxref\r" + offset + "\r%%EOF\r", "\n2 0 obj\n"},
        {"Generation 3", generation, "2 3 obj\n"},
        {"eigene Trailer-Einträge", mit_ersetzt(gut, "/Info 2 0 R", "/Info 2 0 R /Zusatz (bleibt) /Eigen [4 0 R]"),
         "2 0 obj\n"},
        // Readers open these with a warning; the update repeats the entry as it stands.
        {"Name mit losem # im Trailer", mit_ersetzt(gut, "/Info 2 0 R", "/Info 2 0 R /Som#ething 1"), "2 0 obj\n"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        const fs::path original = ordner / "Original.pdf";
        testhilfe::schreibe_datei(pfad, fall.bytes);
        // An untouched copy, so that the warnings about the result can be compared with those
        // about the original.
        testhilfe::schreibe_datei(original, fall.bytes);
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", tagstest::beispiel_ergebnis());
        ASSERT_TRUE(r.ok()) << r.fehler();
        const std::string neu = testhilfe::lies_datei(pfad);
        ASSERT_EQ(neu.compare(0, fall.bytes.size(), fall.bytes), 0);
        // Compares just as many bytes as the expected beginning has, starting where the old file
        // ends.
        EXPECT_EQ(neu.compare(fall.bytes.size(), fall.anhang_beginnt.size(), fall.anhang_beginnt), 0)
            << neu.substr(fall.bytes.size());
        EXPECT_TRUE(nur_was_das_original_zog(pfad, original));
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Title"), "Testbrief");
        // The text alone: complaints are compared with the original's above.
        const auto text = testhilfe::fuehre_aus("{ pdftotext " + testhilfe::shell_wort(pfad.string()) + " - 2>/dev/null; }");
        // The page text has to be the very start of the output, with nothing before it.
        EXPECT_EQ(text.ausgabe.find("Inhalt bleibt\n"), 0u) << text.ausgabe;
        EXPECT_EQ(tags::lies_vermerk(pfad), tagstest::beispiel_ergebnis());
        // The update's trailer carries every entry of the previous one on.
        const auto trailer = testhilfe::fuehre_aus("qpdf --show-object=trailer " + testhilfe::shell_wort(pfad.string()));
        // Only one case brings entries of its own. qpdf prints arrays with inner blanks, so "[4 0
        // R]" appears as "[ 4 0 R ]".
        if (fall.bytes.find("/Zusatz") != std::string::npos) {
            EXPECT_NE(trailer.ausgabe.find("/Zusatz (bleibt)"), std::string::npos) << trailer.ausgabe;
            EXPECT_NE(trailer.ausgabe.find("/Eigen [ 4 0 R ]"), std::string::npos) << trailer.ausgabe;
        }
    }
}

// Info entries as qpdf reads them, each value written out with references unresolved.
std::map<std::string, std::string> info_eintraege(const std::string& bytes) {
    // QPDF reads from the caller's buffer, which therefore has to outlive the object; here the
    // parameter does. Warnings are silenced because some inputs are odd on purpose.
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("PDF", bytes.data(), bytes.size());
    std::map<std::string, std::string> eintraege;
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    // unparse writes a reference as a reference, such as "4 0 R". An update that replaced it with
    // the value behind it would therefore differ.
    for (const std::string& name : info.getKeys()) eintraege[name] = info.getKey(name).unparse();
    return eintraege;
}

TEST(SchreibeSchlagwoerter, JederUebrigeInfoEintragBleibtWieErWar) {
    // The dictionaries gather the difficult spellings: escaped and nested brackets, octal codes,
    // continued lines, hexadecimal text across a line break, references inside arrays, names with
    // # codes, comments and form feeds between tokens, repeated keys and entries without any
    // blanks.
    const std::vector<std::string> woerterbuecher = {
        "<< /Title (a\\(b\\) \\\\ c (nested (paren)) \\n \\053 \\0) /Author (T) >>",
        "<< /Creator (zeile1\\\nzeile2\r\nzeile3) /Producer <41 42\n43 4> >>",
        "<< /Title 4 0 R /Arr [1 0 R (x) [2 (y)] << /K 3 0 R >>] /Num -3.5 /Ganz -7 /B true /Nm /Na#20me >>",
        "<<%c1\n/Title%c2\n(T)%c3\n/Author\f(A)%c4\n>>",
        "<< /Keywords (a) /Title (T) /Keywords (b) /Subject 4 0 R /Aktenlotse (alt) >>",
        "<</Title(T)/Author<FEFF0041>/Keywords(alt)/Leer()/Null null>>",
        // Readers open these with a warning; the new revision repeats the entry as it stands.
        "<< /Title (T) /Som#ething 1 >>",
    };
    for (const std::string& woerterbuch : woerterbuecher) {
        SCOPED_TRACE(woerterbuch);
        const std::string alt = testhilfe::pdf_mit_info_text(woerterbuch);
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        const fs::path original = ordner / "Original.pdf";
        testhilfe::schreibe_datei(pfad, alt);
        testhilfe::schreibe_datei(original, alt);
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "Neu", tagstest::beispiel_ergebnis());
        ASSERT_TRUE(r.ok()) << r.fehler();
        const std::string neu = testhilfe::lies_datei(pfad);
        auto vorher = info_eintraege(alt);
        auto nachher = info_eintraege(neu);
        // The three entries that the update sets are taken out on both sides. The new revision
        // must have each of them; the old one may or may not. What is left has to be equal.
        for (const char* gesetzt : {"/Keywords", "/Subject", "/Aktenlotse"}) {
            vorher.erase(gesetzt);
            EXPECT_EQ(nachher.erase(gesetzt), 1u) << gesetzt;
        }
        EXPECT_EQ(nachher, vorher);
        EXPECT_TRUE(nur_was_das_original_zog(pfad, original));
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Subject"), "Neu");
        EXPECT_EQ(tags::lies_vermerk(pfad), tagstest::beispiel_ergebnis());
    }
}

// A file that must be refused, and how the error text has to begin.
struct Abweisung {
    const char* name;
    std::string bytes;
    std::string fehleranfang;  // the error text, or its start where the library's text follows
};

// The file behind `vorspann`, its offsets counted from the start of the file instead of the header.
std::string mit_offsets_ab_dateianfang(const std::string& vorspann, const std::string& pdf) {
    // Matches either a table entry in use, with offset and generation in groups 1 and 2, or the
    // startxref number in group 3. Free entries end in f and are copied unchanged.
    const std::regex eintrag("(\\d{10}) (\\d{5}) n|startxref\n(\\d+)");
    std::string aus = vorspann;
    // The end of the part of pdf that has been copied so far. Each match first brings over the
    // text before it, then its own replacement.
    std::size_t bis = 0;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), eintrag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        aus += pdf.substr(bis, static_cast<std::size_t>(m.position()) - bis);
        // Ten digits with leading zeros keep the table's fixed entry width: behind 31 bytes,
        // 0000000064 becomes 0000000095.
        if (m[1].matched)
            aus += fmt::format("{:010} {} n", std::stoull(m[1]) + vorspann.size(), m[2].str());
        else
            aus += fmt::format("startxref\n{}", std::stoull(m[3]) + vorspann.size());
        bis = static_cast<std::size_t>(m.position() + m.length());
    }
    return aus + pdf.substr(bis);
}

// Each of these files has to be refused with its own message, byte for byte unchanged and without
// a side file left behind.
TEST(SchreibeSchlagwoerter, AbweisungenLassenDieDateiUnberuehrt) {
    // With only an owner password the file opens without asking, so the encryption itself has to
    // be the reason for refusal. With a user password it does not open at all, which gives the
    // other message.
    PdfOptionen besitzer;
    besitzer.besitzer_passwort = "geheim";
    PdfOptionen benutzer;
    benutzer.besitzer_passwort = "zu";
    benutzer.benutzer_passwort = "auf";
    PdfOptionen leer;
    leer.seitentexte = {};
    const std::string gut = testhilfe::einfaches_pdf({"Text"});
    const std::string startxref = gut.substr(gut.rfind("startxref"));

    // The mere presence of /Encrypt counts as encrypted, even if its value is null or names an
    // object that does not exist. Damaged files are refused as well, not repaired on the way.
    std::vector<Abweisung> faelle = {
        {"nur Besitzerpasswort", testhilfe::baue_pdf(besitzer), "verschlüsseltes PDF – unverändert gelassen"},
        {"Benutzerpasswort", testhilfe::baue_pdf(benutzer), "PDF nicht lesbar: "},
        {"keine Seiten", testhilfe::baue_pdf(leer), "PDF ohne lesbare Seiten – unverändert gelassen"},
        {"leer", "", "PDF nicht lesbar: "},
        {"kein PDF", "Hallo, ich bin ein Brief.\n", "PDF nicht lesbar: "},
        {"kein UTF-8", std::string("%PDF-1.7\n\xFF\xFE\xC3\x28\x80\x80 obj << /\xE9 >>\n", 28), "PDF nicht lesbar: "},
        {"abgeschnitten", gut.substr(0, gut.size() / 2), "PDF nicht lesbar: "},
        {"falscher startxref", mit_ersetzt(gut, startxref, "startxref\n17\n%%EOF\n"), "PDF nicht lesbar: "},
        {"Encrypt null", mit_ersetzt(gut, "/Info 2 0 R", "/Info 2 0 R /Encrypt null"),
         "verschlüsseltes PDF – unverändert gelassen"},
        {"Encrypt auf fehlendes Objekt", mit_ersetzt(gut, "/Info 2 0 R", "/Info 2 0 R /Encrypt 99 0 R"),
         "verschlüsseltes PDF – unverändert gelassen"},
        {"riesig und leer", std::string(8 << 20, '\0'), "PDF nicht lesbar: "},
        // Opens only after a repair: its offsets miss by the bytes before the header.
        {"Offsets ab Dateianfang trotz Bytes vor dem Kopf", mit_offsets_ab_dateianfang(std::string(31, 'v'), gut),
         "PDF nicht lesbar: "},
    };
    for (const Abweisung& fall : faelle) {
        SCOPED_TRACE(fall.name);
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        testhilfe::schreibe_datei(pfad, fall.bytes);
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "S", tagstest::beispiel_ergebnis());
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.fehler().rfind(fall.fehleranfang, 0), 0u) << r.fehler();
        // An expected text that ends in a blank is only the beginning. The library's own
        // explanation has to follow, so the message must be longer.
        if (fall.fehleranfang.back() == ' ') {
            EXPECT_GT(r.fehler().size(), fall.fehleranfang.size());
        }
        EXPECT_EQ(testhilfe::lies_datei(pfad), fall.bytes);
        EXPECT_FALSE(fs::exists(ordner / "Brief.pdf.schlagwort"));
    }
}

TEST(SchreibeSchlagwoerter, InfoVerweisAufAnderesObjektZerstoertEsNicht) {
    // Object 4 of the fixture is its page, 5 the page's content stream, object 9 does not exist.
    // Whatever the reference names, only a new object number leaves every other object readable:
    // poppler keys objects by number alone, so "4 1 obj" would hide the page "4 0".
    const std::string gut = testhilfe::einfaches_pdf({"Inhalt bleibt"});
    // The cases below rest on these object numbers. If the fixture were built differently, the
    // test would stop here instead of checking something else.
    ASSERT_NE(gut.find("\n5 0 obj\n<< /Length"), std::string::npos);
    ASSERT_NE(gut.find("\n4 0 obj\n<< /Contents"), std::string::npos);
    struct Fall {
        const char* verweis;
        const char* erwartete_nummer;
    };
    // The references name a content stream, a missing object, two wrong generations and a number
    // near the upper limit of a 32-bit integer. In each case the new dictionary must get 7, the
    // next number after the fixture's own objects, and must not count on from the number in the
    // reference.
    for (const Fall fall : {Fall{"/Info 5 0 R", "7"}, Fall{"/Info 9 0 R", "7"}, Fall{"/Info 4 1 R", "7"},
                            Fall{"/Info 2 3 R", "7"}, Fall{"/Info 2147483646 0 R", "7"}}) {
        SCOPED_TRACE(fall.verweis);
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        // Only the trailer changes, and it stands behind everything the table points to, so the
        // file stays readable.
        const std::string alt = mit_ersetzt(gut, "/Info 2 0 R", fall.verweis);
        testhilfe::schreibe_datei(pfad, alt);
        ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt).ok());
        const std::string anhang = testhilfe::lies_datei(pfad).substr(alt.size());
        EXPECT_EQ(anhang.rfind(std::string(fall.erwartete_nummer) + " 0 obj\n", 0), 0u) << anhang;
        EXPECT_EQ(tagstest::qpdf_beanstandung(pfad), "");
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom");
        const auto text = testhilfe::fuehre_aus("pdftotext " + testhilfe::shell_wort(pfad.string()) + " -");
        EXPECT_NE(text.ausgabe.find("Inhalt bleibt"), std::string::npos) << text.ausgabe;
        // The captured output also carries the program's complaints, so a page hidden by the new
        // object would show up here.
        EXPECT_EQ(text.ausgabe.find("Kid object"), std::string::npos) << text.ausgabe;
        EXPECT_EQ(text.ausgabe.find("Couldn't read xref"), std::string::npos) << text.ausgabe;
    }
}

// An error names the step that failed, then the system's text and its number.
TEST(SchreibeSchlagwoerter, LesefehlerTragenDenSystemtext) {
    testhilfe::TempOrdner ordner;
    const auto r = tags::schreibe_schlagwoerter_und_vermerk(ordner / "fehlt.pdf", {"Strom"}, "", std::nullopt);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), "lesen: No such file or directory (os error 2)");
    // On Linux a folder can be opened for reading, but reading from it fails. The message must
    // come from that step and not be taken for an empty file.
    fs::create_directory(ordner / "ordner.pdf");
    const auto o = tags::schreibe_schlagwoerter_und_vermerk(ordner / "ordner.pdf", {"Strom"}, "", std::nullopt);
    EXPECT_EQ(o.fehler(), "lesen: Is a directory (os error 21)");
}

TEST(SchreibeSchlagwoerter, EnglischeTexte) {
    PdfOptionen besitzer;
    besitzer.besitzer_passwort = "geheim";
    testhilfe::TempOrdner ordner;
    testhilfe::schreibe_datei(ordner / "e.pdf", testhilfe::baue_pdf(besitzer));
    testhilfe::schreibe_datei(ordner / "k.pdf", "kaputt");
    // The language is a global switch. It is on just for the three calls and off again before the
    // checks, so the later tests get German texts; the messages keep the language they were made
    // in.
    einstellungen::ENGLISCH = true;
    const auto verschluesselt = tags::schreibe_schlagwoerter_und_vermerk(ordner / "e.pdf", {"a"}, "", std::nullopt);
    const auto kaputt = tags::schreibe_schlagwoerter_und_vermerk(ordner / "k.pdf", {"a"}, "", std::nullopt);
    const auto fehlt = tags::schreibe_schlagwoerter_und_vermerk(ordner / "f.pdf", {"a"}, "", std::nullopt);
    einstellungen::ENGLISCH = false;
    EXPECT_EQ(verschluesselt.fehler(), "encrypted PDF – left unchanged");
    EXPECT_EQ(kaputt.fehler().rfind("PDF not readable: ", 0), 0u) << kaputt.fehler();
    EXPECT_EQ(fehlt.fehler(), "reading: No such file or directory (os error 2)");
}

// The side file's name takes the extension in lower case, so "Brief.PDF" leads to
// "Brief.pdf.schlagwort". A file there with content unrelated to the PDF belongs to someone else:
// the update gives up and leaves both files as they are.
TEST(Nebendatei, FremdeDateiGleichenNamensBleibtUnangetastet) {
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "Brief.PDF";
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    testhilfe::schreibe_datei(pfad, alt);
    testhilfe::schreibe_datei(ordner / "Brief.pdf.schlagwort", "Notizen des Nutzers");
    const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), "schreiben: File exists (os error 17)");
    EXPECT_EQ(testhilfe::lies_datei(ordner / "Brief.pdf.schlagwort"), "Notizen des Nutzers");
    EXPECT_EQ(testhilfe::lies_datei(pfad), alt);
}

// A leftover is recognised by its content, not by its name. It may be empty, hold the first 100
// bytes of the original, or hold all of it and a started appendix. Such a file is replaced, and
// the update goes through.
TEST(Nebendatei, EigenerRestEinesAbgebrochenenLaufsWirdErsetzt) {
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    for (const std::string& rest : {std::string(), alt.substr(0, 100), alt + "\n9 0 obj\n<< /Kaputt"}) {
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        testhilfe::schreibe_datei(pfad, alt);
        testhilfe::schreibe_datei(ordner / "Brief.pdf.schlagwort", rest);
        const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt);
        ASSERT_TRUE(r.ok()) << r.fehler();
        EXPECT_FALSE(fs::exists(ordner / "Brief.pdf.schlagwort"));
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Keywords"), "Strom");
    }
}

TEST(Nebendatei, GesperrteNebendateiEinesLaufendenSchreibersBleibt) {
    // Another writer of the same PDF holds its side file locked while it works: though its bytes
    // so far look like a rest, it is neither removed nor replaced.
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "Brief.pdf";
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    testhilfe::schreibe_datei(pfad, alt);
    const fs::path neben = ordner / "Brief.pdf.schlagwort";
    testhilfe::schreibe_datei(neben, alt.substr(0, 10));
    // A flock lock belongs to the opened file, not to the process. The call below opens the side
    // file anew and so meets the lock, although both sides run in the same test.
    const int fd = ::open(neben.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt);
    ::close(fd);
    EXPECT_EQ(r.fehler(), "schreiben: File exists (os error 17)");
    // The ten bytes are a true beginning of the PDF and would pass as a leftover; only the lock
    // keeps them in place.
    EXPECT_EQ(testhilfe::lies_datei(neben), alt.substr(0, 10));
    EXPECT_EQ(testhilfe::lies_datei(pfad), alt);
}

// Four threads write different keywords into one file, over 20 rounds so that they meet at
// different moments. Who wins is open, but the file must stay whole.
TEST(Nebendatei, ParalleleSchreiberDerselbenDateiNehmenEinanderNichtsWeg) {
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    for (int runde = 0; runde < 20; ++runde) {
        testhilfe::TempOrdner ordner;
        const fs::path pfad = ordner / "Brief.pdf";
        testhilfe::schreibe_datei(pfad, alt);
        ::chmod(pfad.c_str(), 0644);
        // One slot per thread, sized before the start, so that the threads write without a lock.
        // The results are read only after all have been joined.
        std::vector<std::string> fehler(4);
        std::vector<std::thread> faeden;
        for (std::size_t i = 0; i < fehler.size(); ++i)
            faeden.emplace_back([&, i] {
                const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"K" + std::to_string(i)}, "", std::nullopt);
                if (!r.ok()) fehler[i] = r.fehler();
            });
        for (auto& f : faeden) f.join();
        // A thread may succeed, find the side file of another one in its way, or notice that the
        // original has changed since it was read. Other errors count as failures.
        for (const std::string& f : fehler)
            EXPECT_TRUE(f.empty() || f == "schreiben: File exists (os error 17)" ||
                        f == "Prüfung fehlgeschlagen: Original verändert")
                << f;
        struct stat st {};
        ::stat(pfad.c_str(), &st);
        // The mask keeps the permission bits and the special bits and leaves out the file type.
        // Replacing the file must not pass on the mode of a side file.
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_FALSE(fs::exists(ordner / "Brief.pdf.schlagwort"));
        EXPECT_EQ(tagstest::pdfinfo_feld(pfad, "Pages"), "1");
    }
}

// Uses 0640 because a newly created file would commonly get 0644, so rights that were not carried
// over become visible.
TEST(Nebendatei, RechteDesOriginalsBleiben) {
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "Brief.pdf";
    testhilfe::schreibe_datei(pfad, testhilfe::einfaches_pdf({"x"}));
    ::chmod(pfad.c_str(), 0640);
    ASSERT_TRUE(tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt).ok());
    struct stat st {};
    ::stat(pfad.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Nebendatei, SchreibgeschuetzterOrdnerGibtDenSchreibfehler) {
    // Permission bits do not stop root, so the expected error would not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testhilfe::TempOrdner ordner;
    const fs::path pfad = ordner / "zu" / "Brief.pdf";
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    testhilfe::schreibe_datei(pfad, alt);
    ::chmod((ordner / "zu").c_str(), 0555);
    const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt);
    ::chmod((ordner / "zu").c_str(), 0755);
    // The PDF itself is writable; it is the side file that cannot be created in the folder. The
    // folder gets its rights back before this check, so that the temporary folder can be cleared.
    EXPECT_EQ(r.fehler(), "schreiben: Permission denied (os error 13)");
    EXPECT_EQ(testhilfe::lies_datei(pfad), alt);
}

}  // namespace

namespace {

// Eight different files are written at the same time, in two layouts by turns. Each has its own
// keyword and subject matter, so state shared between the calls would show as a value in the wrong
// file.
TEST(SchreibeSchlagwoerter, MehrereDateienZugleich) {
    testhilfe::TempOrdner ordner;
    std::vector<std::filesystem::path> pfade;
    for (int i = 0; i < 8; ++i) {
        PdfOptionen o;
        o.aufbau = i % 2 ? PdfAufbau::Objektstroeme : PdfAufbau::Klassisch;
        o.seitentexte = {"Seite " + std::to_string(i)};
        pfade.push_back(ordner / ("Brief" + std::to_string(i) + ".pdf"));
        testhilfe::schreibe_datei(pfade.back(), testhilfe::baue_pdf(o));
    }
    // A slot for each thread; an empty text after joining means that the write succeeded.
    std::vector<std::string> fehler(pfade.size());
    std::vector<std::thread> faeden;
    for (std::size_t i = 0; i < pfade.size(); ++i)
        faeden.emplace_back([&, i] {
            auto e = tagstest::beispiel_ergebnis();
            e.info.thema = "Nummer " + std::to_string(i);
            const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfade[i], {"K" + std::to_string(i)}, "", e);
            if (!r) fehler[i] = r.fehler();
        });
    for (auto& f : faeden) f.join();
    for (std::size_t i = 0; i < pfade.size(); ++i) {
        EXPECT_EQ(fehler[i], "");
        const auto vermerk = tags::lies_vermerk(pfade[i]);
        ASSERT_TRUE(vermerk.has_value());
        EXPECT_EQ(vermerk->info.thema, "Nummer " + std::to_string(i));
        EXPECT_EQ(tagstest::pdfinfo_feld(pfade[i], "Keywords"), "K" + std::to_string(i));
    }
}

}  // namespace

namespace {

TEST(Nebendatei, ZuLangerNameDerNebendateiGibtDenSchreibfehler) {
    testhilfe::TempOrdner ordner;
    // The PDF's name has 245 + 4 = 249 bytes and fits the usual limit of 255. The ending
    // ".schlagwort" adds 11 and makes 260, so only the side file fails.
    const fs::path pfad = ordner / (std::string(245, 'a') + ".pdf");
    const std::string alt = testhilfe::einfaches_pdf({"x"});
    testhilfe::schreibe_datei(pfad, alt);
    const auto r = tags::schreibe_schlagwoerter_und_vermerk(pfad, {"Strom"}, "", std::nullopt);
    EXPECT_EQ(r.fehler(), "schreiben: File name too long (os error 36)");
    EXPECT_EQ(testhilfe::lies_datei(pfad), alt);
}

}  // namespace
