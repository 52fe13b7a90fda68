/*
 * Runs the job that creates a new archive against a sample archive in a temporary folder, and
 * compares its result line, its outcome, its log lines and the files on disk with what is
 * expected. The fixture holds what a run needs: the plan, a channel for messages, a cancel flag
 * and two slots, one for the created archive and one for the plan. A run fills the first slot and
 * empties the second, unless it is refused before it starts. Two tests interfere during a run:
 * they put an action into DAZWISCHEN and hook dazwischen into the global HALTEFUNKTION, which the
 * fixture clears again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "hilfe/jobtest.h"
#include "hilfe/kleine_platte.h"
#include "hilfe/musterarchiv.h"
#include "hilfe/temp.h"
#include "ui/archiv/anlegen_job.h"

namespace fs = std::filesystem;

namespace {

struct AnlegenJob : ::testing::Test {
    testhilfe::TempOrdner t;
    // Built from t.pfad, so t must stay declared above it: members are initialised in the order of
    // their declaration.
    testhilfe::Musterarchiv a = testhilfe::baue_musterarchiv(t.pfad);
    Settings settings;
    testhilfe::Kanal kanal;
    std::atomic<bool> abbrechen{false};
    ui::archiv::Angelegtplatz angelegt = ui::neuer_platz<std::optional<ui::archiv::Angelegt>>();
    ui::archiv::Planplatz plan = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();

    // The language is a global that a test may switch, so it is set before the run as well as
    // after. The slot gets its own copy of the plan, which lets a test see whether the run emptied
    // it while a.plan stays usable.
    AnlegenJob() {
        einstellungen::ENGLISCH = false;
        testhilfe::frischer_zustand();
        plan->wert = std::make_shared<archiv::Plan>(a.plan);
    }
    // The hook must go before the next test: DAZWISCHEN still holds a lambda that refers to locals
    // of the finished one.
    ~AnlegenJob() override {
        gemein::HALTEFUNKTION.store(nullptr);
        einstellungen::ENGLISCH = false;
    }

    // Runs the job to its end and then fetches its messages, so kanal.job and kanal.zeilen are to
    // be read after this call. A run without a result gives an empty text, which fails the
    // comparison instead of reading an empty optional.
    std::string lauf(bool umbenennen) {
        ui::archiv::lege_archiv_an(kanal.an, abbrechen, a.plan, settings, angelegt, plan, umbenennen);
        return kanal.hole().ergebnis.value_or("");
    }
};

// What a test does to the archives at a point of the run, as another program could at that moment.
std::function<void(std::string_view)> DAZWISCHEN;
// HALTEFUNKTION takes a plain function, which cannot capture a test's variables, so this one
// passes the point on to the std::function. Calling that while it is empty would throw, hence the
// check.
void dazwischen(std::string_view punkt) {
    if (DAZWISCHEN) DAZWISCHEN(punkt);
}

}  // namespace

TEST_F(AnlegenJob, OhneUmbenennenBleibtDasOriginalUnveraendert) {
    EXPECT_EQ(lauf(false), "9 Dateien kopiert, 0 Fehler – Original unverändert");
    EXPECT_EQ(angelegt->wert, ui::archiv::Angelegt{a.neu});
    EXPECT_FALSE(plan->wert);
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
}

// An existing target refuses the run before anything is created. Unlike a cancelled run, it leaves
// the plan in its slot and names no new archive.
TEST_F(AnlegenJob, VerweigertLaesstPlanUndErgebnisStehen) {
    fs::create_directories(a.neu);
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(lauf(true), "Not created: " + a.neu.string() + " already exists – aborted.");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Fehlschlag);  // shown as failed, never as done
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, "Create");
    EXPECT_FALSE(angelegt->wert);
    EXPECT_TRUE(plan->wert);
}

// Cancelled before the first copy, the run still counts as one that took place: it names the
// target folder and uses up the plan. Renaming was asked for, yet it is left out.
TEST_F(AnlegenJob, AbbruchUebertraegtNichtsUndSagtWasFehlt) {
    abbrechen = true;
    EXPECT_EQ(lauf(true), "0 Dateien kopiert, 0 Fehler, 9 nicht kopiert (abgebrochen) – Original unverändert");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);
    EXPECT_EQ(angelegt->wert, (ui::archiv::Angelegt{a.neu, {}, job::Ausgang::Warnung}));
    EXPECT_FALSE(plan->wert);
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
}

TEST_F(AnlegenJob, FehlerEinzelnerKopienWarnenAlleFehlgeschlagenIstFehlschlag) {
    // A checksum that the file's bytes do not have turns this one entry into an error: 8 copied
    // and 1 failed out of 9.
    a.plan.eintraege[1].md5 = std::string(32, '0');
    EXPECT_EQ(lauf(false), "8 Dateien kopiert, 1 Fehler – Original unverändert");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);
    EXPECT_EQ(angelegt->wert->ausgang, job::Ausgang::Warnung);  // the result box shows it too

    for (auto& e : a.plan.eintraege) e.md5 = std::string(32, '0');
    // The first run has created a.neu, and an existing target is refused, so the second needs
    // another one.
    a.plan.ziel = t / "Zweiter Versuch";
    testhilfe::Kanal zweiter;
    ui::archiv::lege_archiv_an(zweiter.an, abbrechen, a.plan, settings, angelegt, plan, false);
    EXPECT_EQ(zweiter.hole().ergebnis, "0 Dateien kopiert, 9 Fehler – Original unverändert");
    EXPECT_EQ(zweiter.job.ausgang, job::Ausgang::Fehlschlag);
    EXPECT_EQ(angelegt->wert->ausgang, job::Ausgang::Fehlschlag);
}

TEST_F(AnlegenJob, VolleZielplatteOhneBerichtIstFehlgeschlagen) {
    // The new archive on a small tmpfs (skipped where mounting is not allowed): the report files
    // find no room.
    const testhilfe::KleinePlatte platte(t / "platte", "16k");
    if (!platte.eingehaengt) GTEST_SKIP() << "no tmpfs to mount";
    // A folder below the mount point, as the mount point itself exists already and would be
    // refused.
    a.plan.ziel = platte.pfad / "neu";
    // How many copies fit is left open, so the text is searched for its parts further down and not
    // compared as a whole.
    const std::string text = lauf(true);
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Fehlschlag) << text;
    ASSERT_TRUE(angelegt->wert);
    EXPECT_EQ(angelegt->wert->ausgang, job::Ausgang::Fehlschlag);
    const auto& fehlen = angelegt->wert->nicht_geschrieben;
    ASSERT_FALSE(fehlen.empty());
    for (const auto& datei : fehlen) EXPECT_FALSE(fs::exists(a.plan.ziel / datei)) << datei;
    ASSERT_EQ(fehlen.front(), "_Aktenlotse-Bericht.csv");
    EXPECT_NE(text.find(" · nicht geschrieben: _Aktenlotse-Bericht.csv"), std::string::npos) << text;
    // Without its report the originals are not renamed.
    EXPECT_NE(text.find("Originale NICHT umbenannt: _Aktenlotse-Bericht.csv fehlt"), std::string::npos) << text;
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
}

TEST_F(AnlegenJob, UebergibtAnPruefungUndUebertragung) {
    EXPECT_EQ(lauf(true), "9 Dateien kopiert, 0 Fehler · 6 Originale umbenannt, 0 Fehler (rückgängig unter „Namen "
                          "übertragen\")");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Erfolg);
    const auto info = kanal.zeilen(job::ProtokollArt::Info);
    ASSERT_FALSE(info.empty());
    EXPECT_TRUE(std::any_of(info.begin(), info.end(), [](const job::Protokollzeile& z) {
        return z.titel == "Originale" && z.detail == "neue Namen werden aufs alte Archiv übertragen …";
    }));
    EXPECT_TRUE(fs::exists(a.alt / "Post/2024-02-01 Brief Krankenkasse.pdf"));
    EXPECT_FALSE(fs::exists(a.alt / "Post/Brief.pdf"));
    EXPECT_EQ(kanal.fehlerzeilen(), 0u);
}

TEST_F(AnlegenJob, UebergabeScheitertOhneKopierteDatei) {
    for (auto& e : a.plan.eintraege) e.md5 = std::string(32, '0');
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(lauf(true), "0 files copied · originals NOT renamed: _Aktenlotse-Bericht.csv contains no copied files.");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Fehlschlag);
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_FALSE(fehler.empty());
    // The failed copies come first in the log, so the refused renaming is the last error.
    EXPECT_EQ(fehler.back().titel, "Rename originals");
    // The list of unwritten files is empty: the report was written, it just has no copied file in
    // it.
    EXPECT_EQ(angelegt->wert, (ui::archiv::Angelegt{a.neu, {}, job::Ausgang::Fehlschlag}));
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
}

TEST_F(AnlegenJob, StartNurMitPlan) {
    ui::archiv::ArchivZustand zustand;
    ui::archiv::starte_anlegen(zustand, settings);
    EXPECT_FALSE(zustand.job);
    zustand.plan = plan;
    zustand.angelegt = angelegt;
    // Without renaming, the expected result is the same short line as in the first test.
    zustand.optionen.originale_umbenennen = false;
    ui::archiv::starte_anlegen(zustand, settings);
    ASSERT_TRUE(zustand.job);
    // The job runs on beside the test, so its messages are polled: at most 2000 rounds of 5 ms,
    // about 10 seconds. After that the comparison below fails.
    for (int i = 0; i < 2000 && !zustand.job->ergebnis; ++i) {
        zustand.job->hole_nachrichten();
        if (!zustand.job->ergebnis) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(zustand.job->ergebnis, "9 Dateien kopiert, 0 Fehler – Original unverändert");
}

// Between the copies and the check, one original is changed and another removed: the check cannot
// match them, so they are named with their reason and counted as not done.
TEST_F(AnlegenJob, OriginaleOhneZuordnungSindNichtErledigt) {
    const fs::path entwurf = a.alt / "Post/2023/Entwurf Widerspruch.docx", brief = a.alt / "Post/2023/Brief Müller.pdf";
    // The point is reached once for each report file. Removing brief at the first one also makes
    // the later calls return early, so the change happens once.
    DAZWISCHEN = [&](std::string_view punkt) {
        // The report files are written after the last copy.
        if (punkt != "neue_datei_geschrieben" || !fs::exists(brief)) return;
        testhilfe::schreibe_datei(entwurf, a.datei("Post/2023/Entwurf Widerspruch.docx").bytes + "geändert");
        fs::remove(brief);
    };
    gemein::HALTEFUNKTION.store(&dazwischen);
    // The 6 originals renamed in an undisturbed run split into 4 renamed and 2 that could not be
    // matched.
    EXPECT_EQ(lauf(true), "9 Dateien kopiert, 0 Fehler · 4 Originale umbenannt, 0 Fehler, 2 nicht zuzuordnen "
                          "(rückgängig unter „Namen übertragen\")");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);
    // Comparing the whole list also proves that there is no further warning.
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Warnung),
              (std::vector<job::Protokollzeile>{
                  {"Post/2023/Brief Müller.pdf", "Original nicht gefunden", job::ProtokollArt::Warnung},
                  {"Post/2023/Entwurf Widerspruch.docx", "Inhalt weicht ab – bleibt unverändert",
                   job::ProtokollArt::Warnung}}));
    EXPECT_TRUE(fs::exists(entwurf));  // not renamed
    EXPECT_TRUE(fs::exists(a.alt / "Post/2024-02-01 Brief Krankenkasse.pdf"));
    EXPECT_EQ(kanal.fehlerzeilen(), 0u);
}

// All copies made and the report written: a structure text or chronicle that could not be written
// is a warning and the originals are renamed; only without the report is the creation failed.
TEST_F(AnlegenJob, NurOhneBerichtIstDasAnlegenFehlgeschlagen) {
    struct Fall {
        const char* datei;
        job::Ausgang ausgang;
        std::string summe;
    };
    const std::string umbenannt = "9 Dateien kopiert, 0 Fehler · 6 Originale umbenannt, 0 Fehler (rückgängig unter "
                                  "„Namen übertragen\")";
    const Fall faelle[] = {
        {"_Chronik.html", job::Ausgang::Warnung, umbenannt + " · nicht geschrieben: _Chronik.html"},
        {"_Ordnerstruktur.txt", job::Ausgang::Warnung, umbenannt + " · nicht geschrieben: _Ordnerstruktur.txt"},
        {"_Aktenlotse-Bericht.csv", job::Ausgang::Fehlschlag,
         "9 Dateien kopiert · Originale NICHT umbenannt: _Aktenlotse-Bericht.csv fehlt · nicht geschrieben: "
         "_Aktenlotse-Bericht.csv"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.datei);
        // Each case gets its own sample archive, because an earlier one may have had its originals
        // renamed.
        fs::create_directories(t / fall.datei);
        const testhilfe::Musterarchiv m = testhilfe::baue_musterarchiv(t / fall.datei);
        const fs::path fremd = m.neu / fall.datei;
        // Another program takes the file's name while its side file is written.
        DAZWISCHEN = [&](std::string_view punkt) {
            // The side file is the full name plus ".teil", such as "_Chronik.html.teil". Its
            // presence tells which of the report files is being written, so just the one of this
            // case is blocked.
            if (punkt == "neue_datei_geschrieben" && fs::exists(fs::path(fremd) += ".teil") && !fs::exists(fremd))
                testhilfe::schreibe_datei(fremd, "fremd");
        };
        gemein::HALTEFUNKTION.store(&dazwischen);
        testhilfe::Kanal k;
        ui::archiv::lege_archiv_an(k.an, abbrechen, m.plan, settings, angelegt, plan, true);
        EXPECT_EQ(k.hole().ergebnis, fall.summe);
        EXPECT_EQ(k.job.ausgang, fall.ausgang);
        EXPECT_EQ(angelegt->wert, (ui::archiv::Angelegt{m.neu, {fall.datei}, fall.ausgang}));
        const auto fehler = k.zeilen(job::ProtokollArt::Fehler);
        ASSERT_FALSE(fehler.empty());
        EXPECT_EQ(fehler.front(), (job::Protokollzeile{fall.datei, "nicht geschrieben: File exists (os error 17)",
                                                       job::ProtokollArt::Fehler}));
        // A missing report is the one case here with Fehlschlag, so the expected outcome also
        // tells whether the originals have new names.
        const bool umbenennt = fall.ausgang != job::Ausgang::Fehlschlag;
        EXPECT_EQ(fs::exists(m.alt / "Post/2024-02-01 Brief Krankenkasse.pdf"), umbenennt);
        if (!umbenennt) {
            for (const auto& d : m.dateien) EXPECT_TRUE(m.unveraendert(d)) << d.rel;
        }
    }
}
