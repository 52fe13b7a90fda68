// The shared PDF fixtures must be files that independent readers accept as they are.
#include "hilfe/befehl.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns what the command printed and puts its exit status into status, so one call serves both
// checks.
std::string ausgabe(const std::string& befehl, int& status) {
    const auto e = testhilfe::fuehre_aus(befehl);
    status = e.status;
    return e.ausgabe;
}

// The value of one "Name:   value" line of pdfinfo's output.
std::string feld(const std::string& info, const std::string& name) {
    // Matches at line starts only, so callers put a newline in front of the output; otherwise a
    // field on its first line would be missed.
    const std::size_t p = info.find("\n" + name + ":");
    if (p == std::string::npos) return {};
    std::size_t a = info.find_first_not_of(' ', p + name.size() + 2);
    return info.substr(a, info.find('\n', a) - a);
}

// One way of building the fixture, with the name that SCOPED_TRACE shows when it fails.
struct Fall {
    const char* name;
    testhilfe::PdfOptionen optionen;
};

TEST(PdfBau, JedeArtIstFehlerfreiUndTraegtIhrenText) {
    using testhilfe::PdfAufbau;
    using testhilfe::PdfInfo;
    testhilfe::PdfOptionen basis;
    // The first page has a line break and the second an umlaut, so both multi-line pages and text
    // beyond ASCII are tested.
    basis.seitentexte = {"Erste Seite\nmit zweiter Zeile", "Stromrechnung für März"};
    std::vector<Fall> faelle;
    faelle.push_back({"klassisch", basis});
    // Each variant starts again from basis and changes one option, so a failure points at that
    // option.
    auto o = basis; o.aufbau = PdfAufbau::Objektstroeme; faelle.push_back({"objektstroeme", o});
    o = basis; o.aufbau = PdfAufbau::Linearisiert; faelle.push_back({"linearisiert", o});
    o = basis; o.aufbau = PdfAufbau::Hybrid; faelle.push_back({"hybrid", o});
    o = basis; o.info = PdfInfo::Direkt; faelle.push_back({"info direkt", o});
    o = basis; o.info = PdfInfo::Keine; faelle.push_back({"ohne info", o});
    o = basis; o.letzter_zeilenumbruch = false; faelle.push_back({"ohne zeilenumbruch", o});
    // With an owner password alone a PDF is encrypted but opens without asking, so the readers
    // below need no password.
    o = basis; o.besitzer_passwort = "geheim"; faelle.push_back({"besitzerpasswort", o});

    testhilfe::TempOrdner ordner;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const auto pfad = ordner / "probe.pdf";
        testhilfe::schreibe_datei(pfad, testhilfe::baue_pdf(fall.optionen));
        int status = 0;
        const std::string pruefung = ausgabe("qpdf --check '" + pfad.string() + "'", status);
        EXPECT_EQ(status, 0) << pruefung;
        // Checked besides the exit status, so that a warning is reported with qpdf's own words.
        EXPECT_EQ(pruefung.find("WARNING"), std::string::npos) << pruefung;
        // The fixed encoding keeps the comparison with "für März" independent of the locale.
        const std::string text = ausgabe("pdftotext -enc UTF-8 '" + pfad.string() + "' -", status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(text.find("mit zweiter Zeile"), std::string::npos) << text;
        EXPECT_NE(text.find("Stromrechnung für März"), std::string::npos) << text;
        const std::string info = "\n" + ausgabe("pdfinfo '" + pfad.string() + "'", status);
        EXPECT_EQ(feld(info, "Pages"), "2") << info;
        // The builder's Info dictionary carries the title "Testbrief"; without that dictionary
        // pdfinfo has no Title line and feld returns empty.
        EXPECT_EQ(feld(info, "Title"), fall.optionen.info == PdfInfo::Keine ? "" : "Testbrief") << info;
    }
}

TEST(PdfBau, BenutzerpasswortSperrtDasOeffnen) {
    testhilfe::PdfOptionen o;
    // Unlike the owner password, this one is needed to open the file at all, so pdfinfo without a
    // password has to fail.
    o.benutzer_passwort = "auf";
    o.besitzer_passwort = "zu";
    testhilfe::TempOrdner ordner;
    testhilfe::schreibe_datei(ordner / "gesperrt.pdf", testhilfe::baue_pdf(o));
    int status = 0;
    ausgabe("pdfinfo '" + (ordner / "gesperrt.pdf").string() + "'", status);
    EXPECT_NE(status, 0);
}

TEST(PdfBau, OhneSeitentexteEntstehtEinPdfOhneSeiten) {
    testhilfe::PdfOptionen o;
    // Cleared explicitly, so the test does not depend on the page texts PdfOptionen starts with.
    o.seitentexte = {};
    testhilfe::TempOrdner ordner;
    testhilfe::schreibe_datei(ordner / "leer.pdf", testhilfe::baue_pdf(o));
    int status = 0;
    const std::string info = ausgabe("qpdf --show-npages '" + (ordner / "leer.pdf").string() + "'", status);
    EXPECT_EQ(info, "0\n");
}

}  // namespace

namespace {

// Takes the object number of Info from the trailer and then looks it up in qpdf's cross-reference
// listing, which marks objects inside an object stream as compressed.
TEST(PdfBau, ObjektstroemeTragenAuchDasInfoWoerterbuch) {
    testhilfe::PdfOptionen o;
    o.aufbau = testhilfe::PdfAufbau::Objektstroeme;
    testhilfe::TempOrdner ordner;
    const auto pfad = ordner / "os.pdf";
    testhilfe::schreibe_datei(pfad, testhilfe::baue_pdf(o));
    const auto trailer = testhilfe::fuehre_aus("qpdf --show-object=trailer " + testhilfe::shell_wort(pfad.string()));
    const std::size_t p = trailer.ausgabe.find("/Info ");
    ASSERT_NE(p, std::string::npos) << trailer.ausgabe;
    // Skips the 6 characters of "/Info " and reads up to the next blank: "/Info 7 0 R" gives "7".
    const std::string nummer = trailer.ausgabe.substr(p + 6, trailer.ausgabe.find(' ', p + 6) - p - 6);
    const auto xref = testhilfe::fuehre_aus("qpdf --show-xref " + testhilfe::shell_wort(pfad.string()));
    // The newline in front keeps number 7 from matching the end of 17. Objects in an object stream
    // have generation 0.
    EXPECT_NE(xref.ausgabe.find("\n" + nummer + "/0: compressed"), std::string::npos) << xref.ausgabe;
}

}  // namespace
