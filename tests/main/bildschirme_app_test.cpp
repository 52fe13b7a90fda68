// The screens inside the whole frame update: edits on the rename and settings screens reach the
// settings and are saved by the autosave, the dispatcher answers the analyse button, and the
// transfer screen learns of a run that a job of the archive screen logged.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/jobtest.h"
#include "hilfe/laufender_job.h"
#include "hilfe/musterarchiv.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/rechte.h"
#include "hilfe/temp.h"
#include "hilfe/umgebung.h"
#include "hilfe_gui/bildschirm.h"
#include "job/job.h"
#include "main/app.h"
#include "main/nahtstellen.h"
#include "stil/symbole.h"
#include "stil/thema.h"
#include "ui/mod/plattformdienste.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct Bildschirmapp : testing::Test {
    // Tall enough for the suggestions card and the job panel below the page.
    guitest::Bildschirm b{ImVec2(1180.0f, 1800.0f)};
    main::App app;
    main::Rahmen rahmen;
    main::Zeitpunkt jetzt = main::Zeitpunkt{} + 1000s;
    std::vector<Settings> gespeichert;
    guitest::Zeichnung zeichne = [this] {
        rahmen.neu_zeichnen = false;
        app.update(rahmen);
    };

    void SetUp() override {
        b.eigene_fenster = true;
        einstellungen::ENGLISCH = false;
        stil::DUNKEL = 0;
        stil::setze_thema(b.kontext);
        app.uhr = [this] { return jetzt; };
        app.speichere = [this](const Settings& s) -> gemein::Erfolg {
            gespeichert.push_back(s);
            return {};
        };
    }
    void TearDown() override { einstellungen::ENGLISCH = false; }
    void tippe_in(std::string_view hinweis, std::string_view text) {
        b.bild(zeichne);
        ASSERT_TRUE(b.klicke(hinweis, zeichne)) << hinweis << "\n" << b.alles();
        b.tippe(text, zeichne);
    }
    // Draws frames until the rename screen's job has its summary (at most 10 s).
    bool warte_auf_job() {
        for (int i = 0; i < 1000; ++i) {
            b.bild(zeichne);
            if (app.umbenennen.job && !job::beschaeftigt(app.umbenennen.job)) {
                b.bild(zeichne);
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // The job panel's sign beside its summary: the glyph at 15 points in that colour on its row.
    bool panelzeichen(const guitest::Fund& summe, char32_t zeichen, ImU32 farbe) const {
        for (const auto& f : b.finde(stil::utf8(zeichen)))
            if (f.groesse == 15.0f && f.farbe == farbe && std::abs(f.mitte().y - summe.mitte().y) < 4.0f &&
                f.max.x <= summe.min.x)
                return true;
        return false;
    }
    void warte_und_zeichne(std::chrono::milliseconds zeit) {
        jetzt += zeit;
        b.bild(zeichne);
    }
};

TEST_F(Bildschirmapp, EingabenAufDerEinstellungsseiteWerdenGespeichert) {
    app.seite = main::Seite::Einstellungen;
    tippe_in("MM", "AB");
    tippe_in("Max Mustermann", " Anna Beispiel ");
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Hinzufügen", zeichne, 0));
    ASSERT_EQ(app.einstellungen.personen.size(), 1u);
    EXPECT_TRUE(gespeichert.empty());
    warte_und_zeichne(300ms);
    EXPECT_TRUE(gespeichert.empty());
    EXPECT_TRUE(rahmen.neu_zeichnen);  // a save is pending
    warte_und_zeichne(800ms);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].personen, (std::vector<einstellungen::Paar>{{"AB", "Anna Beispiel"}}));
    warte_und_zeichne(2s);
    EXPECT_EQ(gespeichert.size(), 1u);
}

TEST_F(Bildschirmapp, ModellwahlAufDerUmbenennseiteWirdGespeichert) {
    app.seite = main::Seite::Umbenennen;
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Mittel – empfohlen", zeichne));
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Sehr hoch", zeichne));
    b.bild(zeichne);
    warte_und_zeichne(1s);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].aufwand, einstellungen::Aufwand::XHigh);
}

// Nothing to analyse is no job: the reason stands in the status line with the error icon, no job
// panel shows it (as a success or at all), and the rows stay. The folders are listed on the job's
// thread, so their cases arrive a few frames later.
TEST_F(Bildschirmapp, AnalysierenOhneAuswahlOderOhneDokumente) {
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "post" / "notiz.txt", "x");
    testhilfe::schreibe_datei(t / "benannt" / "2025-03-14 Rechnung Stadtwerke.pdf", "%PDF-1.4");
    app.seite = main::Seite::Umbenennen;
    {
        std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
        app.umbenennen.vorschlaege->wert = {ui::umbenennen::neuer_vorschlag("/alt/20250101_000000.pdf")};
    }
    const std::string warndreieck = stil::utf8(stil::SYMBOL_WARNDREIECK);
    struct Fall {
        std::vector<fs::path> ordner;
        std::string meldung;
    };
    const Fall faelle[] = {
        {{}, "Nichts gewählt."},
        {{t / "post"}, "In den Ordnern liegen keine Dokumente (PDF, Word, Bild)."},
        {{t / "benannt"}, "1 Dokumente gefunden, aber keine frischen Scans. Für alle: „Alle Dokumente\" wählen."},
    };
    for (const auto& f : faelle) {
        app.umbenennen.ordner = f.ordner;
        app.status = "Aktenlotse";
        app.status_fehler = false;
        b.bilder(3, zeichne);
        ASSERT_TRUE(b.klicke("Analysieren", zeichne)) << f.meldung;
        for (int i = 0; i < 500 && app.status != f.meldung; ++i) {
            std::this_thread::sleep_for(2ms);
            b.bild(zeichne);
        }
        EXPECT_EQ(app.status, f.meldung);
        EXPECT_TRUE(app.status_fehler);
        EXPECT_FALSE(app.umbenennen.job);
        b.bild(zeichne);
        const auto status = b.finde_erstes(f.meldung);
        ASSERT_TRUE(status.has_value()) << b.alles();
        EXPECT_EQ(b.anzahl(f.meldung), 1u);  // in the status line only
        EXPECT_EQ(status->farbe, stil::farben().rot);
        const auto symbol = b.finde_erstes(warndreieck);
        ASSERT_TRUE(symbol.has_value());
        EXPECT_NEAR(symbol->mitte().y, status->mitte().y, 4.0f);
        EXPECT_FALSE(b.zeigt(stil::utf8(stil::SYMBOL_HAKEN)));
        EXPECT_FALSE(b.zeigt("Protokoll"));
    }
    std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
    ASSERT_EQ(app.umbenennen.vorschlaege->wert.size(), 1u);
    EXPECT_EQ(app.umbenennen.vorschlaege->wert[0].pfad, "/alt/20250101_000000.pdf");
}

TEST_F(Bildschirmapp, AnalysierenErsetztDieZeilenUndUebernehmenBenenntUm) {
    testhilfe::FakeClaude claude;
    claude.sonst(testhilfe::api_fehler(400, "kaputt"));
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "scan" / "20250314_121500.pdf", "%PDF-1.4 kein echtes PDF");
    testhilfe::schreibe_datei(t / "scan" / "2025-01-01 Brief.pdf", "x");
    app.seite = main::Seite::Umbenennen;
    app.einstellungen.api_key = "sk-ant-test";
    app.einstellungen.schlagwoerter_schreiben = false;
    app.umbenennen.ordner = {t / "scan"};
    {
        std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
        app.umbenennen.vorschlaege->wert = {ui::umbenennen::neuer_vorschlag("/alt/20250101_000000.pdf")};
    }
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    ASSERT_TRUE(warte_auf_job());
    // Every document failed: the panel keeps the job, its log and the red cross, not a tick.
    const auto summe = b.finde_erstes("0 von 1 mit Vorschlag");
    ASSERT_TRUE(summe.has_value()) << b.alles();
    EXPECT_NE(summe->farbe, stil::farben().rot);  // in the panel, not the status line
    EXPECT_TRUE(b.zeigt("Protokoll (1 Einträge, 1 Fehler)"));
    EXPECT_TRUE(panelzeichen(*summe, stil::SYMBOL_WARNDREIECK, stil::farben().rot)) << b.alles();
    EXPECT_FALSE(b.zeigt(stil::utf8(stil::SYMBOL_HAKEN)));
    {
        std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
        auto& zeilen = app.umbenennen.vorschlaege->wert;
        ASSERT_EQ(zeilen.size(), 1u);  // only the fresh scan, the old list replaced
        EXPECT_EQ(zeilen[0].pfad, t / "scan" / "20250314_121500.pdf");
        EXPECT_FALSE(std::holds_alternative<ui::umbenennen::Offen>(zeilen[0].stand));
        // As if the analysis had made a suggestion: the user applies it.
        zeilen[0].stand = ui::umbenennen::Bereit{};
        zeilen[0].name = "2025-03-14 Rechnung Strom";
        zeilen[0].uebernehmen = true;
    }
    b.bilder(30, zeichne);
    ASSERT_TRUE(b.klicke("1 übernehmen", zeichne));
    ASSERT_TRUE(warte_auf_job());
    EXPECT_TRUE(fs::exists(t / "scan" / "2025-03-14 Rechnung Strom.pdf"));
    EXPECT_FALSE(fs::exists(t / "scan" / "20250314_121500.pdf"));
    EXPECT_TRUE(b.zeigt("✓ 2025-03-14 Rechnung Strom.pdf")) << b.alles();
    EXPECT_TRUE(b.zeigt("1 umbenannt, 0 Fehler"));
    EXPECT_TRUE(panelzeichen(*b.finde_erstes("1 umbenannt, 0 Fehler"), stil::SYMBOL_HAKEN, stil::farben().gruen));
    EXPECT_TRUE(b.zeigt("0 übernehmen"));
}

TEST(Umbenenndispatch, StartetNichtsWaehrendEinJobLaeuft) {
    main::App app;
    app.umbenennen.ordner = {"/scan"};
    auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
    app.umbenennen.job.emplace();
    app.umbenennen.job->empfaenger = std::move(empfaenger);
    app.umbenennen.vorschlaege->wert = {ui::umbenennen::neuer_vorschlag("/scan/20250101_000000.pdf")};
    const job::Abbruch laufend = app.umbenennen.job->abbrechen;
    main::starte_analyse(app);
    main::starte_uebernahme(app);
    // The running job keeps its slot and its rows, which it writes by their place.
    EXPECT_EQ(app.umbenennen.job->abbrechen, laufend);
    ASSERT_EQ(app.umbenennen.vorschlaege->wert.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ui::umbenennen::Offen>(app.umbenennen.vorschlaege->wert[0].stand));
}

TEST_F(Bildschirmapp, AbgebrocheneAnalyseLaesstKeineZeileImWirdAnalysiert) {
    testhilfe::FakeClaude claude;
    testhilfe::OhneWarten ohne_warten;
    claude.sonst(testhilfe::api_fehler(400, "kaputt"));
    claude.feste_verzoegerung(400ms);
    testhilfe::TempOrdner t;
    for (int i = 0; i < 4; ++i)
        testhilfe::schreibe_datei(t / "scan" / ("2025031" + std::to_string(i) + "_121500.jpg"),
                                  std::string("\xFF\xD8\xFF\xE0 kein echtes Bild"));
    app.seite = main::Seite::Umbenennen;
    app.einstellungen.api_key = "sk-ant-test";
    app.einstellungen.parallel = 1;
    app.umbenennen.ordner = {t / "scan"};
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    for (int i = 0; i < 200 && !b.zeigt("wird analysiert …"); ++i) {
        std::this_thread::sleep_for(5ms);
        b.bild(zeichne);
    }
    ASSERT_TRUE(b.zeigt("wird analysiert …")) << b.alles();
    ASSERT_TRUE(b.klicke("Abbrechen", zeichne));
    ASSERT_TRUE(warte_auf_job());
    // Cancelled: the panel's sign is that of a warning, in amber, no tick.
    const auto summe = b.finde_erstes("von 4 mit Vorschlag");
    ASSERT_TRUE(summe.has_value()) << b.alles();
    EXPECT_TRUE(panelzeichen(*summe, stil::SYMBOL_INFO, stil::farben().bernstein)) << b.alles();
    EXPECT_FALSE(b.zeigt(stil::utf8(stil::SYMBOL_HAKEN)));
    EXPECT_FALSE(b.zeigt("wird analysiert …")) << b.alles();
    EXPECT_TRUE(b.zeigt("nicht analysiert – abgebrochen")) << b.alles();
    EXPECT_TRUE(b.zeigt("0 übernehmen"));
    einstellungen::ENGLISCH = true;
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("not analysed – ")) << b.alles();
}

// Names that hold a joiner of Persian or Devanagari, an Arabic number sign or England's flag are
// suggested as they are, from the name alone, and applying the suggestions leaves those files
// alone. Only a zero-width space is cleaned away.
TEST_F(Bildschirmapp, NamenMitFormzeichenBleibenBeimUebernehmen) {
    testhilfe::TempOrdner t;
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", (t / "daten").c_str()};
    testhilfe::frischer_zustand();
    testhilfe::FakeClaude claude;
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    const std::string persisch = "\u0646\u0627\u0645\u0647\u200C\u0647\u0627";
    const std::string halbform = "\u0915\u094D\u200D\u0937\u092E\u093E";
    const struct {
        std::string art, thema;
    } themen[] = {
        {"Brief", "Steuer " + persisch}, {"Rechnung", halbform},  {"Beleg", "Seite \u0600\u0661\u0662"},
        {"Brief", "Urlaub " + england},  {"Brief", "Amt\u200B"},
    };
    std::map<std::string, nlohmann::json> antworten;
    std::set<std::string> erwartet;
    for (const auto& d : themen) {
        const std::string name = "2024-03-07 " + d.art + " " + d.thema + ".pdf";
        testhilfe::schreibe_datei(t / "post" / name, testhilfe::einfaches_pdf({d.thema}));
        antworten[name] = testhilfe::info("2024-03-07", d.art, d.thema, "", {}, "Ein Brief.");
        erwartet.insert(name);
    }
    testhilfe::antworte_nach_namen(claude, antworten);
    app.seite = main::Seite::Umbenennen;
    app.einstellungen.api_key = "sk-ant-test";
    app.einstellungen.schlagwoerter_schreiben = false;
    app.umbenennen.ordner = {t / "post"};
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Alle Dokumente", zeichne));
    b.bild(zeichne);
    ASSERT_TRUE(b.klicke("Analysieren", zeichne));
    ASSERT_TRUE(warte_auf_job());
    ASSERT_TRUE(b.zeigt("5 von 5 mit Vorschlag")) << b.alles();
    EXPECT_EQ(claude.anzahl(), 5u);
    b.bilder(30, zeichne);
    ASSERT_TRUE(b.klicke("5 übernehmen", zeichne)) << b.alles();
    ASSERT_TRUE(warte_auf_job());
    EXPECT_TRUE(b.zeigt("5 umbenannt, 0 Fehler")) << b.alles();

    erwartet.erase("2024-03-07 Brief Amt\u200B.pdf");
    erwartet.insert("2024-03-07 Brief Amt.pdf");
    std::set<std::string> namen;
    for (const auto& e : fs::directory_iterator(t / "post")) namen.insert(e.path().filename().string());
    EXPECT_EQ(namen, erwartet);
    std::lock_guard<std::mutex> sperre(app.umbenennen.vorschlaege->sperre);
    for (const auto& zeile : app.umbenennen.vorschlaege->wert) {
        const auto* stand = std::get_if<ui::umbenennen::Umbenannt>(&zeile.stand);
        ASSERT_NE(stand, nullptr) << zeile.pfad;
        if (zeile.pfad.filename() != "2024-03-07 Brief Amt\u200B.pdf") EXPECT_EQ(stand->neuer_pfad, zeile.pfad);
    }
}

// A creation whose report cannot be written (a copy took the name of its side file) is no success:
// the panel shows the red cross with what is missing, the result box names only the files that are
// there, and the originals are not renamed.
TEST_F(Bildschirmapp, AnlegenOhneBerichtIstFehlgeschlagenUndNenntNurWasDaIst) {
    testhilfe::TempOrdner t;
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", (t / "daten").c_str()};
    testhilfe::frischer_zustand();
    testhilfe::Musterarchiv a = testhilfe::baue_musterarchiv(t.pfad);
    a.plan.eintraege.push_back(
        testhilfe::planeintrag(a, "leer.txt", "", "_Aktenlotse-Bericht.csv.teil", archiv::PlanArt::Unveraendert));
    testhilfe::lege(app.archiv.plan, std::make_shared<archiv::Plan>(a.plan));
    app.seite = main::Seite::Archiv;
    b.bilder(2, zeichne);
    ASSERT_TRUE(b.klicke("Neues Archiv anlegen", zeichne)) << b.alles();
    for (int i = 0; i < 1000 && job::beschaeftigt(app.archiv.job); ++i) {
        std::this_thread::sleep_for(5ms);
        b.bild(zeichne);
    }
    ASSERT_TRUE(app.archiv.job && app.archiv.job->ergebnis);
    b.bild(zeichne);
    EXPECT_EQ(*app.archiv.job->ergebnis,
              "10 Dateien kopiert \u00b7 Originale NICHT umbenannt: _Aktenlotse-Bericht.csv fehlt \u00b7 nicht "
              "geschrieben: _Aktenlotse-Bericht.csv");
    const auto summe = b.finde_erstes("10 Dateien kopiert");
    ASSERT_TRUE(summe.has_value()) << b.alles();
    EXPECT_TRUE(panelzeichen(*summe, stil::SYMBOL_WARNDREIECK, stil::farben().rot)) << b.alles();
    // A tick marks each copied file in the log, open when the job had ended by the panel's first
    // frame; neither the panel (15 points) nor the result box (14 points) shows one.
    for (const auto& haken : b.finde(stil::utf8(stil::SYMBOL_HAKEN))) EXPECT_EQ(haken.groesse, 12.0f) << b.alles();
    EXPECT_TRUE(b.zeigt("Neues Archiv angelegt: " + a.neu.string() + ". Darin _Ordnerstruktur.txt.")) << b.alles();
    EXPECT_TRUE(b.zeigt("Nicht geschrieben: _Aktenlotse-Bericht.csv – siehe Protokoll."));
    EXPECT_FALSE(b.zeigt("(alt → neu)"));
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
}

// What the user excluded is set aside whole: the scan names nothing inside it, neither in its log
// nor in the scan line, and an excluded link out of the archive is no longer named either.
TEST_F(Bildschirmapp, AusgeschlossenesNenntDerScanNicht) {
    testhilfe::TempOrdner t;
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", (t / "daten").c_str()};
    const fs::path archiv = fs::canonical(t.pfad) / "Archiv";
    testhilfe::schreibe_datei(archiv / "a.pdf", "x");
    testhilfe::schreibe_datei(archiv / "Privat" / "Gesperrt" / "b.pdf", "x");
    testhilfe::schreibe_datei(t / "Woanders" / "c.pdf", "x");
    fs::create_directory_symlink(t / "Woanders", archiv / "Extern");
    fs::permissions(archiv / "Privat" / "Gesperrt", fs::perms::none);
    struct OhneDialog {
        ~OhneDialog() { ui::ORDNERWAHL = nullptr; }
    } ohne_dialog;
    std::optional<fs::path> gewaehlt = archiv;
    ui::ORDNERWAHL = [&](const std::optional<fs::path>&) { return gewaehlt; };
    const auto scanne = [&](std::string_view knopf) {
        b.bild(zeichne);
        ASSERT_TRUE(b.klicke(knopf, zeichne)) << b.alles();
        for (int i = 0; i < 1000 && job::beschaeftigt(app.archiv.job); ++i) {
            std::this_thread::sleep_for(5ms);
            b.bild(zeichne);
        }
        ASSERT_TRUE(app.archiv.job && app.archiv.job->ergebnis);
        b.bilder(2, zeichne);
    };
    app.seite = main::Seite::Archiv;
    testhilfe::OhneUmgehungDerRechte wie_der_eigentuemer;  // the scan's thread is started by the click
    scanne("Ordner wählen");
    EXPECT_TRUE(b.zeigt("1 Dateien · 1 B · davon 0 schon analysiert · 1 Ordner nicht lesbar")) << b.alles();
    ASSERT_TRUE(b.klicke("Protokoll (3 Einträge, 0 Fehler)", zeichne)) << b.alles();  // it stays open
    b.bild(zeichne);
    EXPECT_TRUE(b.zeigt("Ordner nicht lesbar (Permission denied (os error 13))")) << b.alles();
    EXPECT_TRUE(b.zeigt("Verweis auf einen Ordner – nicht verfolgt")) << b.alles();
    for (const fs::path& ordner : {archiv / "Privat", archiv / "Extern"}) {
        gewaehlt = ordner;
        scanne("Ordner ausschließen");
    }
    EXPECT_EQ(app.archiv.optionen.ausgeschlossen, (std::vector<std::string>{"Privat", "Extern"}));
    EXPECT_TRUE(b.zeigt("1 Dateien · 1 B · davon 0 schon analysiert")) << b.alles();
    EXPECT_TRUE(b.zeigt("Protokoll (1 Einträge, 0 Fehler)")) << b.alles();
    EXPECT_TRUE(b.zeigt("wird erfasst")) << b.alles();
    EXPECT_FALSE(b.zeigt("nicht lesbar")) << b.alles();
    EXPECT_FALSE(b.zeigt("nicht verfolgt")) << b.alles();
    EXPECT_EQ(*app.archiv.job->ergebnis, "1 Dateien erfasst");
}

}  // namespace

TEST_F(Bildschirmapp, UebertragungslaufDerArchivseiteErscheintImVerlauf) {
    testhilfe::TempOrdner daten;
    testhilfe::Umgebung datenordner{"AKTENLOTSE_DATENORDNER", daten.pfad.c_str()};
    app.seite = main::Seite::Uebertragen;
    // The creation job of the archive screen runs on while the transfer screen is shown …
    testhilfe::LaufenderJob anlegen(app.archiv.job);
    b.bilder(2, zeichne);
    EXPECT_TRUE(b.zeigt("Noch keine Übertragung.")) << b.alles();
    // … renames the originals, which logs a run, and ends.
    testhilfe::schreibe_datei(daten / "uebertragungen" / "2025-03-14_16-02-11.csv", "\xEF\xBB\xBFVorher;Nachher\n");
    b.bild(zeichne);
    EXPECT_FALSE(b.zeigt("2025-03-14_16-02-11"));  // the folder is not read every frame
    anlegen.an.sende(job::Fertig{"15 Dateien kopiert, 0 Fehler · 11 Originale umbenannt, 0 Fehler"});
    b.bilder(2, zeichne);
    EXPECT_TRUE(b.zeigt("2025-03-14_16-02-11")) << b.alles();
    EXPECT_TRUE(b.zeigt("Rückgängig machen"));
}
