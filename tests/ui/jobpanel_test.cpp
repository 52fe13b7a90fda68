#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "einstellungen/sprache.h"
#include "hilfe_gui/bildschirm.h"
#include "job/job.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/mod/jobpanel.h"

namespace {

const std::string LAEUFT = stil::utf8(stil::SYMBOL_AKTUALISIEREN);
const std::string FERTIG = stil::utf8(stil::SYMBOL_HAKEN);
const std::string FEHLER = stil::utf8(stil::SYMBOL_WARNDREIECK);
const std::string INFO = stil::utf8(stil::SYMBOL_INFO);
const std::string WARNUNG = INFO;  // in amber: the sign of a warning line

// A job slot fed by the test through the sending end of its channel.
struct Jobpanel : ::testing::Test {
    guitest::Bildschirm b;
    std::optional<job::Job> slot;
    job::Absender an;
    bool wunsch = false;
    // Reads slot anew in each frame, so a reset or a new message takes effect with the next
    // drawing. "umb" is the key under which the panel keeps whether its log is open.
    guitest::Zeichnung zeichne = [this] { wunsch = ui::jobpanel(slot, "umb"); };

    // The slot must hold a job before the receiver is moved into it, since an empty optional may
    // not be dereferenced. gtest builds a new fixture per test, so no messages carry over.
    void SetUp() override {
        auto [sender, empfaenger] = job::neuer_kanal<job::Nachricht>();
        an = std::move(sender);
        slot.emplace();
        slot->empfaenger = std::move(empfaenger);
    }
    // Queues one log line without drawing; the panel takes it up in the next frame.
    void zeile(const char* titel, const char* detail, job::ProtokollArt art) {
        an.sende(job::Zeile{job::Protokollzeile{titel, detail, art}});
    }
};

TEST_F(Jobpanel, LeererSlotZeichntNichts) {
    slot.reset();
    b.bild(zeichne);
    EXPECT_FALSE(wunsch);
    EXPECT_TRUE(b.glyphen().empty());
}

// Before a Gesamt message both counts are zero. The track is drawn without a filled part, so the
// accent colour occurs in the running symbol but not as an area.
TEST_F(Jobpanel, OhneGesamtNullVonNullUndLeereSpur) {
    b.bild(zeichne);
    EXPECT_TRUE(wunsch);  // running
    EXPECT_TRUE(b.zeigt("0 von 0"));
    EXPECT_EQ(b.finde_erstes(LAEUFT)->farbe, stil::farben().akzent);
    EXPECT_EQ(b.finde_erstes(LAEUFT)->groesse, 15.0f);
    EXPECT_EQ(b.finde_erstes("0 von 0")->groesse, 13.0f);
    EXPECT_TRUE(b.zeigt("Abbrechen"));
    EXPECT_FALSE(b.zeigt("Protokoll"));
    EXPECT_TRUE(b.hat_flaeche(stil::farben().spur));
    EXPECT_FALSE(b.hat_flaeche(stil::farben().akzent));
}

// With 1 of 4 the filled part is a quarter of the track. With 6 done of 4 announced, the total
// shown rises to 6, so the text reads "6 von 6" and the bar stays within its track.
TEST_F(Jobpanel, FortschrittUndMehrErledigtAlsGesamt) {
    // Dark: there the track's colour is no resting widget fill, so the bar is all it measures.
    stil::DUNKEL = 1;
    // The fixture's context was built before the flag changed, so the theme has to be applied
    // again before the first frame.
    stil::setze_thema(b.kontext);
    an.sende(job::Gesamt{4});
    an.sende(job::Fortschritt{1});
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("1 von 4"));
    const ImU32 spur = stil::farben().spur, akzent = stil::farben().akzent;
    const float ganz = b.flaeche_max(spur).x - b.flaeche_min(spur).x;
    const float teil = b.flaeche_max(akzent).x - b.flaeche_min(akzent).x;
    EXPECT_NEAR(teil, ganz / 4.0f, 1.0f);
    EXPECT_NEAR(b.flaeche_max(spur).y - b.flaeche_min(spur).y, 6.0f, 1.1f);  // inner edge of the smoothed shape
    an.sende(job::Fortschritt{6});
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("6 von 6"));
    EXPECT_NEAR(b.flaeche_max(akzent).x - b.flaeche_min(akzent).x, ganz, 1.0f);  // full, not beyond
    // No message is sent here: the same job appears in the other language in the next frame, so
    // the panel must not keep finished texts from an earlier one.
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("6 of 6"));
    EXPECT_TRUE(b.zeigt("Cancel"));
    // Both globals outlive the test and would change the texts and colours that later tests
    // expect. The checks above are all EXPECT, so a failed one still reaches these lines.
    einstellungen::ENGLISCH = false;
    stil::DUNKEL = 0;
}

TEST_F(Jobpanel, StufentextNebenDemStandUndVorDemKnopf) {
    an.sende(job::Gesamt{3});
    an.sende(job::Fortschritt{1, "Absender vereinheitlichen"});
    b.bild(zeichne);
    const auto stand = b.finde_erstes("1 von 3");
    const auto stufe = b.finde_erstes("Absender vereinheitlichen");
    // Both finds are dereferenced below, so the test must stop here if one is missing; the message
    // then lists the text that was drawn.
    ASSERT_TRUE(stand && stufe) << b.alles();
    EXPECT_GT(stufe->min.x, stand->max.x);
    EXPECT_EQ(stufe->farbe, stil::farben().grau);
    // A long stage is cut before the cancel button instead of running under it.
    an.sende(job::Fortschritt{2, std::string(400, 'x') + "ENDE"});
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("ENDE"));
    EXPECT_TRUE(b.zeigt("…"));
    const auto knopf = b.finde_erstes("Abbrechen");
    ASSERT_TRUE(knopf.has_value());
    // Takes the right edge of the rightmost x. The letter occurs in neither the count nor the
    // button, so it measures the stage text alone.
    float rechts = 0.0f;
    for (const auto& g : b.glyphen())
        if (g.zeichen == U'x') rechts = std::max(rechts, g.max.x);
    EXPECT_LT(rechts, knopf->min.x);
    // The next message without a stage text clears it.
    an.sende(job::Fortschritt{3});
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("…"));
    EXPECT_TRUE(b.zeigt("3 von 3"));
}

// A click sets the flag in the slot and nothing more. Count and button stay until the Fertig
// message arrives, which brings the summary and removes the button.
TEST_F(Jobpanel, AbbrechenSetztDieMarkeUndDasPanelLaeuftWeiter) {
    an.sende(job::Gesamt{2});
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Abbrechen", zeichne));
    EXPECT_TRUE(slot->abbrechen->load());
    ASSERT_TRUE(b.klicke("Abbrechen", zeichne));  // twice is the same as once
    EXPECT_TRUE(slot->abbrechen->load());
    EXPECT_TRUE(b.zeigt("0 von 2"));
    EXPECT_TRUE(wunsch);
    an.sende(job::Fertig{"Abgebrochen: 0 von 2"});
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Abgebrochen: 0 von 2"));
    EXPECT_FALSE(b.zeigt("Abbrechen"));
}

// One frame takes up all four waiting messages. The return value is still true in that frame
// because something was applied, and turns false in the next one, when the job is over and the
// channel is empty.
TEST_F(Jobpanel, ZusammenfassungSobaldSieAnkommt) {
    an.sende(job::Gesamt{1});
    an.sende(job::Fortschritt{1});
    an.sende(job::Fertig{"1 Datei analysiert"});
    an.sende(job::Fertig{});  // the closing message changes nothing
    b.bild(zeichne);
    EXPECT_TRUE(wunsch);  // messages applied in this call
    EXPECT_TRUE(b.zeigt("1 Datei analysiert"));
    EXPECT_EQ(b.finde_erstes(FERTIG)->farbe, stil::farben().gruen);
    EXPECT_FALSE(b.zeigt(LAEUFT));
    b.bild(zeichne);
    EXPECT_FALSE(wunsch);  // finished and nothing new
}

// A failure puts the warning symbol and the error text in place of the tick, and the empty Fertig
// that follows must not turn it into a success.
TEST_F(Jobpanel, FehlgeschlagenerJobZeigtKeinenErfolg) {
    job::sende_fehlschlag(an, "In den Ordnern liegen keine Dokumente (PDF, Word, Bild).");
    an.sende(job::Fertig{});  // the closing message leaves it failed
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("In den Ordnern liegen keine Dokumente (PDF, Word, Bild)."));
    EXPECT_FALSE(b.zeigt(FERTIG));
    ASSERT_TRUE(b.zeigt(FEHLER));
    EXPECT_EQ(b.finde_erstes(FEHLER)->farbe, stil::farben().rot);
    EXPECT_EQ(b.finde_erstes(FEHLER)->groesse, 15.0f);
}

// Only a job that did all it was asked shows the tick: one with errors or a cancel shows the sign
// of a warning line in amber, one that could do nothing that of an error line in red.
TEST(JobpanelEnde, ZeigtErfolgWarnungOderFehlschlag) {
    const struct {
        job::Ausgang ausgang;
        bool fehlerzeile;
        const std::string& zeichen;
        ImU32 (*farbe)();
    } faelle[] = {
        {job::Ausgang::Erfolg, false, FERTIG, [] { return stil::farben().gruen; }},
        {job::Ausgang::Warnung, false, WARNUNG, [] { return stil::farben().bernstein; }},
        {job::Ausgang::Erfolg, true, WARNUNG, [] { return stil::farben().bernstein; }},  // an item failed
        {job::Ausgang::Fehlschlag, false, FEHLER, [] { return stil::farben().rot; }},
        {job::Ausgang::Fehlschlag, true, FEHLER, [] { return stil::farben().rot; }},
    };
    for (const auto& f : faelle) {
        guitest::Bildschirm b;
        std::optional<job::Job> slot;
        auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
        slot.emplace();
        slot->empfaenger = std::move(empfaenger);
        if (f.fehlerzeile) an.sende(job::Zeile{job::Protokollzeile{"a.pdf", "kaputt", job::ProtokollArt::Fehler}});
        job::sende_fertig(an, "Zusammenfassung", f.ausgang);
        an.sende(job::Fertig{});  // the closing message changes nothing
        b.bild([&] { ui::jobpanel(slot, "umb"); });
        const auto zeichen = b.finde_erstes(f.zeichen);
        ASSERT_TRUE(zeichen.has_value()) << static_cast<int>(f.ausgang) << b.alles();
        EXPECT_EQ(zeichen->groesse, 15.0f);
        EXPECT_EQ(zeichen->farbe, f.farbe());
        EXPECT_TRUE(b.zeigt("Zusammenfassung"));
        if (f.zeichen != FERTIG) {
            EXPECT_FALSE(b.zeigt(FERTIG));
        }
    }
}

TEST_F(Jobpanel, LeereZusammenfassungZeigtNurDasSymbol) {
    an.sende(job::Fertig{});
    b.bild(zeichne);
    // A single glyph in all means that count, button and log header are gone too.
    EXPECT_EQ(b.glyphen().size(), 1u);
    EXPECT_TRUE(b.zeigt(FERTIG));
}

TEST_F(Jobpanel, ProtokollOffenNurNachEndeMitFehlern) {
    zeile("a.pdf", "nicht lesbar", job::ProtokollArt::Fehler);
    zeile("b.pdf", "kaputt", job::ProtokollArt::Fehler);
    zeile("c.pdf", "leer", job::ProtokollArt::Fehler);
    zeile("Stufe", "Plan", job::ProtokollArt::Info);
    an.sende(job::Fertig{"fertig"});
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Protokoll (4 Einträge, 3 Fehler)"));
    ASSERT_TRUE(b.zeigt("nicht lesbar"));
    EXPECT_EQ(b.finde_erstes("a.pdf")->groesse, 12.0f);
    EXPECT_EQ(b.finde_erstes("a.pdf")->farbe, stil::farben().text);
    EXPECT_EQ(b.finde_erstes("nicht lesbar")->groesse, 11.5f);
    EXPECT_EQ(b.finde_erstes("nicht lesbar")->farbe, stil::farben().grau);
    EXPECT_EQ(b.anzahl(FEHLER), 3u);
    EXPECT_EQ(b.finde_erstes(FEHLER)->farbe, stil::farben().rot);
    // The job ended with errors: its own sign is the warning's, then the grey one of the info line.
    const auto info = b.finde(INFO);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].farbe, stil::farben().bernstein);
    EXPECT_EQ(info[0].groesse, 15.0f);
    EXPECT_EQ(info[1].farbe, stil::farben().grau);
    // The header closes the section; the state stays.
    ASSERT_TRUE(b.klicke("Protokoll (4 Einträge, 3 Fehler)", zeichne));
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("nicht lesbar"));
}

// A warning is no error: two entries give 0 errors, so the section starts closed and needs a
// click.
TEST_F(Jobpanel, ProtokollOhneFehlerGeschlossen) {
    zeile("a.pdf", "umbenannt", job::ProtokollArt::Ok);
    zeile("b.pdf", "Warnung", job::ProtokollArt::Warnung);
    an.sende(job::Fertig{"fertig"});
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Protokoll (2 Einträge, 0 Fehler)"));
    EXPECT_FALSE(b.zeigt("umbenannt"));
    ASSERT_TRUE(b.klicke("Protokoll (2 Einträge, 0 Fehler)", zeichne));
    b.bild(zeichne);
    EXPECT_EQ(b.finde_erstes("umbenannt")->groesse, 11.5f);
    EXPECT_EQ(b.finde(INFO).at(0).farbe, stil::farben().bernstein);
}

// Here the first frame falls into the run, so the section starts closed despite the error and the
// end of the job does not open it.
TEST_F(Jobpanel, FehlerWaehrendDesLaufsLassenDasProtokollZu) {
    zeile("a.pdf", "nicht lesbar", job::ProtokollArt::Fehler);
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Protokoll (1 Einträge, 1 Fehler)"));
    EXPECT_FALSE(b.zeigt("nicht lesbar"));
    an.sende(job::Fertig{"fertig"});
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("nicht lesbar"));  // the state was fixed in the first frame
}

// A long log stops growing at 260 points and follows the newest line while the job runs.
TEST_F(Jobpanel, LangesProtokollBegrenztUndFolgtDerNeuestenZeile) {
    for (int i = 0; i < 500; ++i) zeile(("datei-" + std::to_string(i) + ".pdf").c_str(), "ok", job::ProtokollArt::Ok);
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Protokoll (500 Einträge, 0 Fehler)", zeichne));
    // ImGui applies a scroll target in a later frame, so the list needs several frames to reach
    // its end.
    b.bilder(3, zeichne);
    EXPECT_TRUE(b.zeigt("datei-499.pdf"));
    EXPECT_FALSE(b.zeigt("datei-0.pdf"));
    // Only the visible lines are drawn.
    EXPECT_LT(b.anzahl(".pdf"), 20u);
    // The start values lie beyond any real position, so the first line found replaces both.
    float oben = 1e9f, unten = 0.0f;
    for (const auto& f : b.finde(".pdf")) {
        oben = std::min(oben, f.min.y);
        unten = std::max(unten, f.max.y);
    }
    EXPECT_LE(unten - oben, 260.0f);
    zeile("datei-500.pdf", "ok", job::ProtokollArt::Ok);
    b.bilder(2, zeichne);
    EXPECT_TRUE(b.zeigt("datei-500.pdf"));
}

// Error texts may hold line breaks; every log line still takes one row of the same height.
TEST_F(Jobpanel, ZeilenumbruchImProtokollBleibtEineZeile) {
    zeile("a.pdf", "Antwort:\nkein JSON", job::ProtokollArt::Fehler);
    // The tab takes no glyph, which is why the name is found as "bc.pdf" below.
    zeile("b\tc.pdf", "ok", job::ProtokollArt::Ok);
    zeile("d.pdf", "ok", job::ProtokollArt::Ok);
    an.sende(job::Fertig{"fertig"});
    b.bild(zeichne);
    const auto a = b.finde_erstes("a.pdf"), json = b.finde_erstes("kein JSON"), bc = b.finde_erstes("bc.pdf"),
               d = b.finde_erstes("d.pdf");
    ASSERT_TRUE(a && json && bc && d) << b.alles();
    EXPECT_NEAR(json->max.y, b.finde_erstes("Antwort:")->max.y, 0.5f);
    // Equal distances from a to bc and from bc to d show that the line break in the first row did
    // not make it taller.
    EXPECT_NEAR(bc->min.y - a->min.y, d->min.y - bc->min.y, 0.5f);
}

TEST_F(Jobpanel, ZustandJePanelSchluessel) {
    zeile("a.pdf", "nicht lesbar", job::ProtokollArt::Fehler);
    an.sende(job::Fertig{"fertig"});
    std::optional<job::Job> anderer;
    {
        // The sender ends with this block; the messages already sent must still reach the panel
        // afterwards.
        auto [s, e] = job::neuer_kanal<job::Nachricht>();
        anderer.emplace();
        anderer->empfaenger = std::move(e);
        s.sende(job::Zeile{job::Protokollzeile{"x.pdf", "anderer Fehler", job::ProtokollArt::Fehler}});
        s.sende(job::Fertig{"auch fertig"});
    }
    auto beide = [&] {
        ui::jobpanel(slot, "umb");
        ui::jobpanel(anderer, "arch");
    };
    b.bild(beide);
    ASSERT_TRUE(b.zeigt("nicht lesbar"));
    ASSERT_TRUE(b.zeigt("anderer Fehler"));
    // Both headers have the same text, so the index picks the first panel. Its section closes
    // while the one under "arch" stays open.
    ASSERT_TRUE(b.klicke("Protokoll (1 Einträge, 1 Fehler)", beide, 0));
    b.bild(beide);
    EXPECT_FALSE(b.zeigt("nicht lesbar"));
    EXPECT_TRUE(b.zeigt("anderer Fehler"));
}

}  // namespace
