// The transfer screen's jobs: what each leaves in the screen's shared slots and which final
// summary and lines it sends, started directly and through the screen's actions.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "hilfe/ordnersync.h"
#include "main/app.h"
#include "main/nahtstellen.h"
#include "ui/uebertragen/ansicht.h"
#include "ui/uebertragen/jobs.h"
#include "uebertragen/werkstatt.h"

namespace {

namespace fs = std::filesystem;
using namespace ui::uebertragen;
using ::uebertragen::Vorschau;
using testhilfe::lies_datei;

struct Jobs : werkstatt::Werkstatt {
    VorschauPlatz vorschau = ui::neuer_platz<std::shared_ptr<Vorschau>>();
    ErgebnisPlatz ergebnis = ui::neuer_platz<std::optional<Ergebnistext>>();

    std::shared_ptr<Vorschau> gespeicherte_vorschau() {
        std::lock_guard<std::mutex> g(vorschau->sperre);
        return vorschau->wert;
    }
    std::optional<std::string> ergebnistext() {
        std::lock_guard<std::mutex> g(ergebnis->sperre);
        if (!ergebnis->wert) return std::nullopt;
        return ergebnis->wert->text;
    }
    // The ending the screen's result line is shown with.
    std::optional<job::Ausgang> ergebnisausgang() {
        std::lock_guard<std::mutex> g(ergebnis->sperre);
        if (!ergebnis->wert) return std::nullopt;
        return ergebnis->wert->ausgang;
    }
    // Waits for a job started in a slot to send its final summary.
    static void warte(std::optional<job::Job>& slot) {
        for (int i = 0; i < 10000 && slot && !slot->ergebnis; ++i) {
            slot->hole_nachrichten();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(slot && slot->ergebnis);
    }
};

}  // namespace

TEST_F(Jobs, PruefenLegtDieVorschauAbOderLaesstDieAlte) {
    a.paar("Post/scan.txt", "s", "Neu/Brief.txt");
    a.paar("Post/Schon.txt", "x", "Neu/Schon.txt");
    a.paar("Post/anders.txt", "a", "Neu/Anders.txt", "b");
    a.schreibe_bericht();
    pruefe_vorschau(kanal.an, abbrechen, a.alt, a.neu, vorschau);
    kanal.hole();
    EXPECT_EQ(kanal.job.ergebnis, "1 Dateien \u00fcbertragbar, 1 schon erledigt, 1 nicht zuzuordnen \u2013 bitte Vorschau pr\u00fcfen");
    const auto v = gespeicherte_vorschau();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->paare.size(), 3u);

    // A failed check: its error as line and summary, the stored preview stays.
    testhilfe::Kanal zweiter;
    pruefe_vorschau(zweiter.an, abbrechen, a.alt, a.alt, vorschau);
    zweiter.hole();
    ASSERT_EQ(zweiter.job.protokoll.size(), 1u);
    EXPECT_EQ(zweiter.job.protokoll[0].titel, "Pr\u00fcfen");
    EXPECT_EQ(zweiter.job.protokoll[0].art, job::ProtokollArt::Fehler);
    EXPECT_EQ(zweiter.job.ergebnis, zweiter.job.protokoll[0].detail);
    EXPECT_EQ(zweiter.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);  // a pair it cannot match asks for a look
    EXPECT_EQ(gespeicherte_vorschau(), v);

    // A cancelled check is no failure, and keeps the stored preview too.
    testhilfe::Kanal abgebrochen;
    std::atomic<bool> flagge{true};
    pruefe_vorschau(abgebrochen.an, flagge, a.alt, a.neu, vorschau);
    EXPECT_EQ(abgebrochen.hole().ergebnis, "Abgebrochen.");
    EXPECT_EQ(abgebrochen.job.ausgang, job::Ausgang::Warnung);
    EXPECT_EQ(gespeicherte_vorschau(), v);

    // A check that can match no pair leaves nothing to transfer.
    fs::remove(a.alt / "Post/scan.txt");
    fs::remove(a.alt / "Post/Schon.txt");
    testhilfe::Kanal keins;
    pruefe_vorschau(keins.an, abbrechen, a.alt, a.neu, vorschau);
    EXPECT_EQ(keins.hole().ergebnis, "0 Dateien \u00fcbertragbar, 0 schon erledigt, 3 nicht zuzuordnen \u2013 bitte Vorschau pr\u00fcfen");
    EXPECT_EQ(keins.job.ausgang, job::Ausgang::Fehlschlag);
}

TEST_F(Jobs, NachVollstaendigemLaufIstAuchDerNummerierteNameErledigt) {
    // Copies of one name in three folders, their originals in one: the run gives them the name with
    // numbers. The next check finds nothing left to do, the numbered ones included.
    for (int i = 1; i <= 3; ++i)
        a.paar(fmt::format("Scans/scan{}.txt", i), fmt::format("Rechnung {}", i), fmt::format("Absender {}/Rechnung.txt", i));
    a.paar("Scans/brief.txt", "Brief", "Post/Brief.txt");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    ASSERT_EQ(u.umbenannt, 4u);
    ASSERT_EQ(lies_datei(a.alt / "Scans/Rechnung (3).txt"), "Rechnung 3");

    pruefe_vorschau(kanal.an, abbrechen, a.alt, a.neu, vorschau);
    kanal.hole();
    EXPECT_EQ(kanal.job.ergebnis, "0 Dateien \u00fcbertragbar, 4 schon erledigt, 0 nicht zuzuordnen \u2013 bitte Vorschau pr\u00fcfen");
    const auto v = gespeicherte_vorschau();
    ASSERT_TRUE(v);
    for (const auto& p : v->paare) {
        EXPECT_EQ(p.status, ::uebertragen::PaarStatus::SchonErledigt) << p.original;
        EXPECT_EQ(p.ziel, p.original);
    }
    ui::uebertragen::Vorschauansicht ansicht;
    EXPECT_EQ(ui::uebertragen::umzubenennen(ui::uebertragen::vorschauansicht(ansicht, v)), 0u);  // the button rests
}

TEST_F(Jobs, UebertragenLeertDieVorschauUndMeldetDasErgebnis) {
    a.paar("Post/scan.txt", "s", "Neu/Brief.txt");
    const Vorschau v = pruefe_jetzt();
    {
        std::lock_guard<std::mutex> g(vorschau->sperre);
        vorschau->wert = std::make_shared<Vorschau>(v);
    }
    uebertrage_namen(kanal.an, abbrechen, v, true, vorschau, ergebnis);
    kanal.hole();
    const auto logs = ::uebertragen::protokolldateien(::uebertragen::protokollordner());
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = fmt::format("1 Originale umbenannt, davon 0 mit Schlagw\u00f6rtern, 0 Fehler. Protokoll: {}",
                                         logs[0].string());
    EXPECT_EQ(kanal.job.ergebnis, text);
    EXPECT_EQ(ergebnistext(), text);
    EXPECT_FALSE(gespeicherte_vorschau());

    // A run that cannot set up its log leaves preview and result line as they were.
    {
        std::lock_guard<std::mutex> g(vorschau->sperre);
        vorschau->wert = std::make_shared<Vorschau>(v);
    }
    fs::remove_all(::uebertragen::protokollordner());
    testhilfe::schreibe_datei(::uebertragen::protokollordner(), "kein Ordner");
    testhilfe::Kanal zweiter;
    uebertrage_namen(zweiter.an, abbrechen, v, true, vorschau, ergebnis);
    zweiter.hole();
    EXPECT_EQ(zweiter.job.protokoll.at(0).titel, "\u00dcbertragen");
    EXPECT_TRUE(zweiter.job.ergebnis->starts_with("Protokollordner: ")) << *zweiter.job.ergebnis;
    EXPECT_EQ(zweiter.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_TRUE(gespeicherte_vorschau());
    EXPECT_EQ(ergebnistext(), text);
}

TEST_F(Jobs, UmbenennungenUndIhrUndoSindVorDerZusammenfassungAufDerPlatte) {
    // A rename survives a power cut only once its folder is synced: each folder once per run,
    // after its renames, before the job's summary tells the user they are done; so for the undo.
    a.paar("Post/scan1.txt", "1", "Neu/Brief 1.txt");
    a.paar("Post/scan2.txt", "2", "Neu/Brief 2.txt");
    a.paar("Post/2023/scan3.txt", "3", "Neu/Brief 3.txt");
    const Vorschau v = pruefe_jetzt();
    {
        testhilfe::Ordnersyncs syncs(kanal);
        uebertrage_namen(kanal.an, abbrechen, v, false, vorschau, ergebnis);
        const std::string ende = kanal.hole().ergebnis.value_or("");
        ASSERT_TRUE(ende.starts_with("3 Originale umbenannt")) << ende;
        EXPECT_EQ(syncs.wie_oft(a.alt / "Post"), 1u);
        EXPECT_EQ(syncs.wie_oft(a.alt / "Post/2023"), 1u);
        EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(a.alt / "Post", "Brief 1.txt"));
        EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(a.alt / "Post", "Brief 2.txt"));
        EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(a.alt / "Post/2023", "Brief 3.txt"));
    }
    testhilfe::Kanal undo;
    testhilfe::Ordnersyncs syncs(undo);
    const fs::path log = ::uebertragen::protokolldateien(::uebertragen::protokollordner()).at(0);
    mache_rueckgaengig(undo.an, abbrechen, log, ergebnis);
    ASSERT_EQ(undo.hole().ergebnis.value_or(""), "R\u00fcckg\u00e4ngig: 3 Dateien zur\u00fcck, 0 Fehler");
    EXPECT_EQ(syncs.wie_oft(a.alt / "Post"), 1u);
    EXPECT_EQ(syncs.wie_oft(a.alt / "Post/2023"), 1u);
    EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(a.alt / "Post", "scan1.txt"));
    EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(a.alt / "Post", "scan2.txt"));
    EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(a.alt / "Post/2023", "scan3.txt"));
}

// A run or undo in which every file failed has failed; one with some errors, or cut short by a
// cancel, ends with a warning; neither is shown as a success.
struct JobsAusgang : Jobs {
    std::pair<std::string, job::Ausgang> lauf(const Vorschau& v, bool abbruch = false) {
        testhilfe::Kanal k;
        std::atomic<bool> flagge{abbruch};
        uebertrage_namen(k.an, flagge, v, false, vorschau, ergebnis);
        k.hole();
        EXPECT_EQ(ergebnisausgang(), k.job.ausgang);  // the screen's result line tells the same
        return {*k.job.ergebnis, k.job.ausgang};
    }
};

TEST_F(JobsAusgang, EinigeFehlerOderAbbruchWarnen) {
    a.paar("Post/a.txt", "a", "Neu/A.txt");
    a.paar("Post/b.txt", "b", "Neu/B.txt");
    const Vorschau v = pruefe_jetzt();
    EXPECT_EQ(lauf(v, true).second, job::Ausgang::Warnung);  // cancelled before the first file
    testhilfe::schreibe_datei(a.alt / "Post/b.txt", "bb");     // changed since the check
    const auto [text, ausgang] = lauf(v);
    EXPECT_TRUE(text.starts_with("1 Originale umbenannt, davon 0 mit Schlagw\u00f6rtern, 1 Fehler.")) << text;
    EXPECT_EQ(ausgang, job::Ausgang::Warnung);

    // The undo of that run, whose renamed file has gone meanwhile: nothing given back.
    const auto logs = ::uebertragen::protokolldateien(::uebertragen::protokollordner());
    ASSERT_EQ(logs.size(), 2u);
    fs::remove(a.alt / "Post/A.txt");
    testhilfe::Kanal rueck;
    mache_rueckgaengig(rueck.an, abbrechen, logs.front(), ergebnis);
    EXPECT_EQ(*rueck.hole().ergebnis, "R\u00fcckg\u00e4ngig: 0 Dateien zur\u00fcck, 1 Fehler");
    EXPECT_EQ(rueck.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(ergebnisausgang(), job::Ausgang::Fehlschlag);

    // A damaged row passed over was not given back either.
    std::string text_mit_zeile = testhilfe::lies_datei(logs.back()) + "\"a\";\"b\";;;nein;;\n";
    testhilfe::schreibe_datei(logs.back(), text_mit_zeile);
    testhilfe::Kanal beschaedigt;
    mache_rueckgaengig(beschaedigt.an, abbrechen, logs.back(), ergebnis);
    EXPECT_EQ(*beschaedigt.hole().ergebnis,
              "R\u00fcckg\u00e4ngig: 0 Dateien zur\u00fcck, 0 Fehler, 1 besch\u00e4digte Protokollzeilen \u00fcbergangen");
    EXPECT_EQ(beschaedigt.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(ergebnisausgang(), job::Ausgang::Fehlschlag);
}

TEST_F(JobsAusgang, JedesOriginalFehlgeschlagen) {
    a.paar("Post/a.txt", "a", "Neu/A.txt");
    a.paar("Post/b.txt", "b", "Neu/B.txt");
    const Vorschau v = pruefe_jetzt();
    testhilfe::schreibe_datei(a.alt / "Post/a.txt", "aa");
    testhilfe::schreibe_datei(a.alt / "Post/b.txt", "bb");
    const auto [text, ausgang] = lauf(v);
    EXPECT_TRUE(text.starts_with("0 Originale umbenannt, davon 0 mit Schlagw\u00f6rtern, 2 Fehler.")) << text;
    EXPECT_EQ(ausgang, job::Ausgang::Fehlschlag);
}

TEST_F(Jobs, ZusammenfassungenNennenAusgelasseneUndSchonZurueckgegebene) {
    EXPECT_EQ(zusammenfassung(::uebertragen::Uebertragung{"/d/u.csv", 3, 1, 2, 5}),
              "3 Originale umbenannt, davon 1 mit Schlagw\u00f6rtern, 2 Fehler. Protokoll: /d/u.csv Abgebrochen: 5 nicht bearbeitet.");
    EXPECT_EQ(zusammenfassung(::uebertragen::Rueckgabe{4, 1, 0, 0}), "R\u00fcckg\u00e4ngig: 4 Dateien zur\u00fcck, 1 Fehler");
    EXPECT_EQ(zusammenfassung(::uebertragen::Rueckgabe{4, 1, 2, 3}),
              "R\u00fcckg\u00e4ngig: 4 Dateien zur\u00fcck, 1 Fehler, 2 schon wie vorher \u2013 nichts zu tun \u2013 abgebrochen, 3 nicht bearbeitet");
    EXPECT_EQ(zusammenfassung(::uebertragen::Rueckgabe{2, 0, 0, 0, 1}),
              "R\u00fcckg\u00e4ngig: 2 Dateien zur\u00fcck, 0 Fehler, 1 besch\u00e4digte Protokollzeilen \u00fcbergangen");
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(zusammenfassung(::uebertragen::Uebertragung{"/d/u.csv", 3, 1, 2, 0}),
              "3 originals renamed, 1 of them with keywords, 2 errors. Log: /d/u.csv");
    EXPECT_EQ(zusammenfassung(::uebertragen::Rueckgabe{4, 1, 2, 0}), "Undo: 4 files restored, 1 errors, 2 already as before \u2013 nothing to do");
}

TEST_F(Jobs, RueckgaengigUeberDenSchirmzustand) {
    a.paar("Post/scan.txt", "s", "Neu/Brief.txt");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    main::App app;
    {
        std::lock_guard<std::mutex> g(app.uebertragen.ergebnis->sperre);
        app.uebertragen.ergebnis->wert = ui::uebertragen::Ergebnistext{"fr\u00fcher"};
    }
    // An unreadable log: the error, and the earlier result line stays.
    starte_rueckgaengig(app.uebertragen, daten / "fort.csv");
    warte(app.uebertragen.job);
    EXPECT_EQ(app.uebertragen.job->protokoll.at(0).titel, "R\u00fcckg\u00e4ngig");
    EXPECT_EQ(*app.uebertragen.job->ergebnis, "Protokoll: No such file or directory (os error 2)");
    EXPECT_EQ(app.uebertragen.job->ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(app.uebertragen.ergebnis->wert->text, "fr\u00fcher");

    starte_rueckgaengig(app.uebertragen, u.protokoll);
    warte(app.uebertragen.job);
    EXPECT_EQ(*app.uebertragen.job->ergebnis, "R\u00fcckg\u00e4ngig: 1 Dateien zur\u00fcck, 0 Fehler");
    EXPECT_EQ(app.uebertragen.ergebnis->wert, (ui::uebertragen::Ergebnistext{"R\u00fcckg\u00e4ngig: 1 Dateien zur\u00fcck, 0 Fehler"}));
    EXPECT_EQ(lies_datei(a.alt / "Post/scan.txt"), "s");
}

TEST_F(Jobs, AktionenDesSchirmsStartenPruefungUndUebertragung) {
    a.paar("Post/scan.txt", "s", "Neu/Brief.txt");
    a.schreibe_bericht();
    main::App app;
    app.einstellungen.schlagwoerter_schreiben = false;
    main::fuehre_uebertragaktion_aus(app, "pruefen");  // no folders chosen: nothing starts
    EXPECT_FALSE(app.uebertragen.job);
    main::fuehre_uebertragaktion_aus(app, "uebertragen");  // no preview: nothing starts
    EXPECT_FALSE(app.uebertragen.job);

    app.uebertragen.alt = a.alt;
    app.uebertragen.neu = a.neu;
    app.uebertragen.ergebnis->wert = ui::uebertragen::Ergebnistext{"alt"};
    main::fuehre_uebertragaktion_aus(app, "pruefen");
    EXPECT_FALSE(app.uebertragen.ergebnis->wert.has_value());  // emptied when the check starts
    warte(app.uebertragen.job);
    ASSERT_TRUE(app.uebertragen.vorschau->wert);

    main::fuehre_uebertragaktion_aus(app, "uebertragen");
    warte(app.uebertragen.job);
    EXPECT_TRUE(app.uebertragen.job->ergebnis->starts_with("1 Originale umbenannt")) << *app.uebertragen.job->ergebnis;
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief.txt"), "s");
    EXPECT_FALSE(app.uebertragen.vorschau->wert);
}
