// The read-back proof must fail on a revision that a reader could only take by repairing the file.
#include <gtest/gtest.h>

#include <string>

#include "hilfe/pdf_bau.h"
#include "tags/nachtrag.h"
#include "tags/pdf_zeichenkette.h"
#include "tags/pruefung.h"

namespace {

// The original bytes, the revision planned for them and the page count that the read-back must
// report.
struct Versuch {
    std::string alt;
    tags::Nachtrag nachtrag;
    std::size_t seiten = 0;
};

// Goes through the steps of an update up to the bytes to append, without touching a disk: load,
// find the last section, read Info, set /Keywords, build the revision.
Versuch plane(testhilfe::PdfAufbau aufbau) {
    testhilfe::PdfOptionen o;
    o.aufbau = aufbau;
    Versuch v;
    v.alt = testhilfe::baue_pdf(o);
    auto pdf = tags::lade_ohne_reparatur(v.alt);
    const auto abschnitt = tags::letzter_abschnitt(v.alt);
    // EXPECT instead of ASSERT, because a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_TRUE(abschnitt.ok());
    auto info = tags::info_woerterbuch(*pdf, v.alt, abschnitt->trailer_woerterbuch);
    tags::setze_eintrag(info.eintraege, "/Keywords", tags::als_hex(tags::pdf_text("Strom")));
    // Dereferences the reference to Info, so plane needs a fixture that has an Info object.
    auto n = tags::baue_nachtrag(*pdf, v.alt, *abschnitt, info.eintraege, *info.verweis);
    EXPECT_TRUE(n.ok());
    v.nachtrag = *n;
    v.seiten = tags::seitenzahl(*pdf);
    return v;
}

// Takes the last match on purpose. Words such as "startxref" also stand in the original, and the
// damage must hit the appended revision.
std::string ersetze_letztes(std::string s, const std::string& alt, const std::string& neu) {
    const std::size_t p = s.rfind(alt);
    EXPECT_NE(p, std::string::npos) << alt;
    return s.replace(p, alt.size(), neu);
}

TEST(LiesZurueck, NimmtDieRichtigeRevisionUndWeistReparaturbeduerftigeAb) {
    for (const auto aufbau : {testhilfe::PdfAufbau::Klassisch, testhilfe::PdfAufbau::Objektstroeme}) {
        const bool tabelle = aufbau == testhilfe::PdfAufbau::Klassisch;
        SCOPED_TRACE(tabelle ? "Tabelle" : "Strom");
        const Versuch v = plane(aufbau);
        const std::string neu = v.alt + v.nachtrag.bytes;
        const auto gut = tags::lies_zurueck(neu, v.nachtrag, {});
        // The intact revision must pass first; otherwise the refusals below would prove nothing.
        ASSERT_TRUE(gut.has_value());
        EXPECT_EQ(gut->seiten, v.seiten);
        EXPECT_EQ(gut->schlagwoerter, tags::pdf_text("Strom"));

        // The object shifted by one byte: its cross-reference entry no longer points at it.
        const std::string kopf = std::to_string(v.nachtrag.info.getObj()) + " 0 obj\n<<";
        // From here on each copy has one fault and must be refused as a whole. Putting a 1 in
        // front of a number, as done for startxref and /Prev, turns an offset of 500 into 1500.
        EXPECT_FALSE(tags::lies_zurueck(ersetze_letztes(neu, kopf, "X" + kopf), v.nachtrag, {})) << "shifted object";
        // startxref pointing elsewhere.
        EXPECT_FALSE(tags::lies_zurueck(ersetze_letztes(neu, "startxref\n", "startxref\n1"), v.nachtrag, {}))
            << "startxref";
        // A broken link to the previous section.
        EXPECT_FALSE(tags::lies_zurueck(ersetze_letztes(neu, "/Prev ", "/Prev 1"), v.nachtrag, {})) << "Prev";
        // The trailer naming another object as Info.
        EXPECT_FALSE(tags::lies_zurueck(ersetze_letztes(neu, "/Info " + std::to_string(v.nachtrag.info.getObj()) + " 0 R",
                                                        "/Info 1 0 R"),
                                        v.nachtrag, {}))
            << "Info";
    }
}

}  // namespace
