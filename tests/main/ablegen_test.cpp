#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "einstellungen/sprache.h"
#include "hilfe/laufender_job.h"
#include "hilfe/temp.h"
#include "main/ablegen.h"

using namespace main;
namespace fs = std::filesystem;

namespace {

struct Ablegen : testing::Test {
    testhilfe::TempOrdner t;
    App app;
    fs::path ordner, ordner2, pdf, txt;
    void SetUp() override {
        einstellungen::ENGLISCH.store(false);
        ordner = t / "Scans";
        ordner2 = t / "Alt";
        fs::create_directories(ordner);
        fs::create_directories(ordner2);
        pdf = t / "brief.pdf";
        txt = t / "notiz.txt";
        testhilfe::schreibe_datei(pdf, "%PDF-1.4");
        testhilfe::schreibe_datei(txt, "x");
    }
};

}  // namespace

TEST_F(Ablegen, UmbenennenZaehltOrdnerUndDokumente) {
    app.seite = Seite::Umbenennen;
    verarbeite_ablage(app, {ordner, pdf, txt});
    EXPECT_EQ(app.status, "1 Ordner und 1 Dateien hinzugefügt");
    EXPECT_FALSE(app.status_fehler);
    EXPECT_EQ(app.umbenennen.ordner, std::vector<fs::path>{ordner});
    EXPECT_EQ(app.umbenennen.dateien, std::vector<fs::path>{pdf});

    // Again, and with a path written with a doubled separator: the same folder, nothing added.
    verarbeite_ablage(app, {fs::path(ordner.parent_path().string() + "//Scans")});
    EXPECT_EQ(app.status, "0 Ordner und 0 Dateien hinzugefügt");
    EXPECT_TRUE(app.status_fehler);
    EXPECT_EQ(app.umbenennen.ordner.size(), 1u);

    verarbeite_ablage(app, {txt});
    EXPECT_TRUE(app.status_fehler);
    EXPECT_TRUE(app.umbenennen.dateien.size() == 1);

    // A path dropped twice in one drop counts once.
    verarbeite_ablage(app, {ordner2, ordner2});
    EXPECT_EQ(app.status, "1 Ordner und 0 Dateien hinzugefügt");
}

TEST_F(Ablegen, LeereAblageAendertNichts) {
    app.status = "vorher";
    verarbeite_ablage(app, {});
    verarbeite_ablage(app, {fs::path()});
    EXPECT_EQ(app.status, "vorher");
}

TEST_F(Ablegen, ArchivNimmtDenErstenOrdner) {
    app.seite = Seite::Archiv;
    {
        std::lock_guard<std::mutex> g(app.archiv.angelegt->sperre);
        app.archiv.angelegt->wert = ui::archiv::Angelegt{"/frueher"};
    }
    testhilfe::schreibe_datei(ordner / "a.pdf", "%PDF-1.4");
    verarbeite_ablage(app, {pdf, ordner, ordner2});
    EXPECT_EQ(app.archiv.ordner, ordner);
    ASSERT_TRUE(testhilfe::warte_auf_ende(app.archiv.job));  // the scan it started
    EXPECT_FALSE(app.archiv.angelegt->wert.has_value());
    // The folder is scanned at once.
    ASSERT_TRUE(app.archiv.job.has_value());
    for (int i = 0; i < 2000 && !app.archiv.job->ergebnis; ++i) {
        app.archiv.job->hole_nachrichten();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(app.archiv.job->ergebnis, "1 Dateien erfasst");
    {
        std::lock_guard<std::mutex> g(app.archiv.bestand->sperre);
        ASSERT_TRUE(app.archiv.bestand->wert);
        EXPECT_EQ(app.archiv.bestand->wert->dateien.size(), 1u);
    }
    app.status.clear();
    verarbeite_ablage(app, {pdf, txt});
    EXPECT_EQ(app.status, "Hier bitte einen Ordner ablegen.");
    EXPECT_TRUE(app.status_fehler);
    EXPECT_EQ(app.archiv.ordner, ordner);
}

TEST_F(Ablegen, ArchivNimmtKeinenVerweisUndNichtsWaehrendEinJobLaeuft) {
    app.seite = Seite::Archiv;
    fs::create_directory_symlink(ordner, t / "Verweis");
    verarbeite_ablage(app, {t / "Verweis"});
    EXPECT_FALSE(app.archiv.ordner.has_value());
    EXPECT_EQ(app.status, "Hier bitte einen Ordner ablegen.");
    // A link is passed over for the first real folder after it.
    verarbeite_ablage(app, {t / "Verweis", ordner2});
    EXPECT_EQ(app.archiv.ordner, ordner2);
    ASSERT_TRUE(testhilfe::warte_auf_ende(app.archiv.job));  // the scan it started

    testhilfe::LaufenderJob job(app.archiv.job);
    verarbeite_ablage(app, {ordner});
    EXPECT_EQ(app.archiv.ordner, ordner2);  // the running job's folder stays
    EXPECT_TRUE(app.status_fehler);
    EXPECT_EQ(app.status, "Ordner nicht übernommen: Es läuft noch ein Vorgang – bitte warten oder abbrechen.");
}

TEST_F(Ablegen, UebertragenUnterscheidetNeuesUndAltesArchiv) {
    app.seite = Seite::Uebertragen;
    const fs::path neu = t / "Neu";
    testhilfe::schreibe_datei(neu / "_Aktenlotse-Bericht.csv", "\xEF\xBB\xBF");
    verarbeite_ablage(app, {pdf, ordner});
    EXPECT_EQ(app.uebertragen.alt, ordner);
    EXPECT_FALSE(app.uebertragen.neu.has_value());
    verarbeite_ablage(app, {neu});
    EXPECT_EQ(app.uebertragen.neu, neu);
    EXPECT_EQ(app.uebertragen.alt, ordner);  // an old archive already set stays

    // No folder: nothing changes, and the status line says what is wanted, as on the archive screen.
    verarbeite_ablage(app, {pdf, txt});
    EXPECT_EQ(app.status, "Hier bitte einen Ordner ablegen.");
    EXPECT_TRUE(app.status_fehler);
    EXPECT_EQ(app.uebertragen.alt, ordner);
    EXPECT_EQ(app.uebertragen.neu, neu);

    // A folder whose report name is a folder, not a file, is an old archive.
    const fs::path kein_bericht = t / "KeinBericht";
    fs::create_directories(kein_bericht / "_Aktenlotse-Bericht.csv");
    verarbeite_ablage(app, {kein_bericht});
    EXPECT_EQ(app.uebertragen.alt, kein_bericht);
}

TEST_F(Ablegen, NeuesArchivBringtSeinAltesMit) {
    app.seite = Seite::Uebertragen;
    const fs::path neu = t / "Neu";
    testhilfe::schreibe_datei(neu / "_Aktenlotse-Bericht.csv", "\xEF\xBB\xBF");
    testhilfe::schreibe_datei(neu / "_Ordnerstruktur.txt", "Neu geordnet aus: " + ordner.string() + "\nam 05.03.2025 14:07\n");
    verarbeite_ablage(app, {neu});
    EXPECT_EQ(app.uebertragen.neu, neu);
    EXPECT_EQ(app.uebertragen.alt, ordner);

    // A recorded origin that is no folder (any more) leaves the old archive unset.
    app.uebertragen.alt.reset();
    testhilfe::schreibe_datei(neu / "_Ordnerstruktur.txt", "Neu geordnet aus: " + (t / "fort").string() + "\n");
    verarbeite_ablage(app, {neu});
    EXPECT_FALSE(app.uebertragen.alt.has_value());
}

TEST_F(Ablegen, EinstellungenNehmenNichtsAn) {
    app.seite = Seite::Einstellungen;
    verarbeite_ablage(app, {ordner});
    EXPECT_EQ(app.status, "Hier gibt es nichts abzulegen.");
    EXPECT_TRUE(app.status_fehler);
}

TEST(IstOrdner, NurBestehendeOrdner) {
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "datei", "x");
    EXPECT_EQ(ist_ordner(t.pfad), t.pfad);
    EXPECT_EQ(ist_ordner(t / "datei"), std::nullopt);
    EXPECT_EQ(ist_ordner(t / "fehlt"), std::nullopt);
    EXPECT_EQ(ist_ordner(std::nullopt), std::nullopt);
}

TEST_F(Ablegen, OrdnerOhneGueltigenPfadtextNimmtKeineDerArchivseiten) {
    // "Briefe-" and a Latin-1 "ä": the archive screens keep their paths as text.
    const fs::path latin1 = t / "Briefe-\xe4";
    fs::create_directories(latin1 / "Unter");
    const std::string meldung = "Ordner nicht übernommen: Der Pfad " + (t / "Briefe-\xef\xbf\xbd").string() +
                                " ist kein gültiger Text (UTF-8) – bitte den Ordner umbenennen.";
    for (const Seite seite : {Seite::Archiv, Seite::Uebertragen}) {
        app.seite = seite;
        app.status.clear();
        verarbeite_ablage(app, {latin1});
        EXPECT_EQ(app.status, meldung);
        EXPECT_TRUE(app.status_fehler);
        verarbeite_ablage(app, {latin1 / "Unter"});  // below such a folder alike
        EXPECT_NE(app.status.find("ist kein gültiger Text (UTF-8)"), std::string::npos) << app.status;
    }
    EXPECT_FALSE(app.archiv.ordner.has_value());
    EXPECT_FALSE(app.archiv.job.has_value());
    EXPECT_FALSE(app.uebertragen.alt.has_value());
    EXPECT_FALSE(app.uebertragen.neu.has_value());
    // A new archive is refused the same way.
    testhilfe::schreibe_datei(latin1 / "_Aktenlotse-Bericht.csv", "\xEF\xBB\xBF");
    verarbeite_ablage(app, {latin1});
    EXPECT_FALSE(app.uebertragen.neu.has_value());
    EXPECT_EQ(app.status, meldung);
}
