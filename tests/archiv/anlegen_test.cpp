#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "analyse/gedaechtnis.h"
#include "archiv/anlegen.h"
#include "archiv/bericht.h"
#include "dateien/md5.h"
#include "einstellungen/datenordner.h"
#include "einstellungen/sprache.h"
#include "gemein/haltepunkt.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "hilfe/bindfs.h"
#include "hilfe/jobtest.h"
#include "hilfe/kleine_platte.h"
#include "hilfe/musterarchiv.h"
#include "hilfe/temp.h"
#include "tags/tags.h"

namespace fs = std::filesystem;
using namespace archiv;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

namespace {

// Gives the lines of the activity log without their time stamp, so that tests can compare them
// exactly. The 21 bytes cut off are 19 for date and time and two spaces. Each line has to end in a
// newline, as the next one is searched from there.
std::vector<std::string> verlauf() {
    std::vector<std::string> zeilen;
    const std::string text = lies_datei(einstellungen::datenordner() / "verlauf.log");
    for (std::size_t a = 0; a < text.size();) {
        const std::size_t e = text.find('\n', a);
        zeilen.push_back(text.substr(a + 21, e - a - 21));  // without "JJJJ-MM-TT hh:mm:ss  "
        a = e + 1;
    }
    return zeilen;
}

// The order of the members matters: the sample archive is built inside the temporary folder, so t
// has to come first. The member archiv hides the namespace of the same name, yet archiv::lege_an
// below still finds the function, because the lookup of a name before :: ignores variables.
struct Anlegen : ::testing::Test {
    testhilfe::TempOrdner t;
    testhilfe::Musterarchiv archiv = testhilfe::baue_musterarchiv(t.pfad);
    Settings settings;
    testhilfe::Kanal kanal;
    std::atomic<bool> abbrechen{false};

    Anlegen() {
        // The language is a global and the refusal test ends with English switched on, so each
        // test of this fixture sets German before comparing messages.
        einstellungen::ENGLISCH = false;
        testhilfe::frischer_zustand();
    }
    // The hook is global too. Left in place, it would run during the copies of later tests and
    // could write through ABBRUCH_BEI_KOPIE into a fixture that is gone.
    ~Anlegen() override { gemein::HALTEFUNKTION.store(nullptr); }

    gemein::Resultat<Kopierzahlen> lege_an() { return archiv::lege_an(archiv.plan, settings, kanal.an, abbrechen); }
    std::string bericht() { return lies_datei(archiv.neu / "_Aktenlotse-Bericht.csv"); }
};

// The whole report of an empty plan: the UTF-8 byte order mark and the column names. The last hex
// escape ends at the N, which is no hex digit; a column name starting with A to F would be
// swallowed by it.
const std::string KOPF = "\xEF\xBB\xBFNeuer Pfad;Alter Pfad;Status;Hinweis\n";

}  // namespace

TEST_F(Anlegen, VerifizierteKopienMitSchlagwoerternUndBerichten) {
    auto r = lege_an();
    ASSERT_TRUE(r) << r.fehler();
    // The three numbers are copied, failed and left out because of a cancel; together they give
    // the number of entries.
    EXPECT_EQ(*r, (Kopierzahlen{9, 0, 0}));
    const fs::path& neu = archiv.neu;
    // The list is complete, so it also proves that no .teil file stays behind: nine copies and
    // three report files. The two letters whose names differ only in case end up side by side, the
    // second with a number.
    EXPECT_EQ(testhilfe::dateien_in(neu), (std::vector<std::string>{
                                   "Finanzen/Bank/2024-02-01 Brief Krankenkasse.pdf",
                                   "Finanzen/Bank/2024-02-01 brief krankenkasse (2).pdf",
                                   "Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf",
                                   "Privat/Tagebuch  alt.pdf",
                                   "Wohnen/2023-11-01 Widerspruch Müller.docx",
                                   "Wohnen/2023-11-02 Nebenkostenabrechnung Müller.pdf",
                                   "_Aktenlotse-Bericht.csv",
                                   "_Chronik.html",
                                   "_Doppelte Dateien/2024-05-03 Kontoauszug Sparkasse Anna.pdf",
                                   "_Ordnerstruktur.txt",
                                   "_Unklar/IMG_0001.jpg",
                                   "_Unklar/leer.txt",
                               }));
    for (const auto& d : archiv.dateien) EXPECT_TRUE(archiv.unveraendert(d)) << d.rel;

    // Copies equal their originals, with the same modification time; the PDF with keywords is the
    // original followed by an update that carries them.
    const auto gleich = [&](const std::string& rel, const std::string& kopie) {
        const auto& d = archiv.datei(rel);
        EXPECT_TRUE(lies_datei(neu / kopie) == d.bytes) << kopie;
        // Nanoseconds are compared as well as seconds, so a time that was merely rounded to the
        // second does not pass.
        EXPECT_EQ(testhilfe::geaendert(neu / kopie).tv_nsec, d.geaendert.tv_nsec) << kopie;
        EXPECT_EQ(testhilfe::geaendert(neu / kopie).tv_sec, d.geaendert.tv_sec) << kopie;
    };
    gleich("Post/Brief.pdf", "Finanzen/Bank/2024-02-01 Brief Krankenkasse.pdf");
    gleich("Post/2023/Entwurf Widerspruch.docx", "Wohnen/2023-11-01 Widerspruch Müller.docx");
    gleich("Privat/Tagebuch  alt.PDF", "Privat/Tagebuch  alt.pdf");
    gleich("Post/Kopie von scan0001.pdf", "_Doppelte Dateien/2024-05-03 Kontoauszug Sparkasse Anna.pdf");
    const std::string mit = lies_datei(neu / "Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf");
    const auto& konto = archiv.datei("Post/scan0001.pdf");
    EXPECT_GT(mit.size(), konto.bytes.size());
    EXPECT_TRUE(mit.starts_with(konto.bytes));
    // This copy was written to once more after copying, for the keywords. It still has the
    // original's time, so the time must be set after the last write.
    EXPECT_EQ(testhilfe::geaendert(neu / "Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf").tv_nsec,
              konto.geaendert.tv_nsec);
    const auto vermerk = tags::lies_vermerk(neu / "Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf");
    ASSERT_TRUE(vermerk);
    EXPECT_EQ(*vermerk, *archiv.plan.eintraege[2].ergebnis);
    // A PDF without keywords gets the note only, as it has a result.
    EXPECT_TRUE(tags::lies_vermerk(neu / "Wohnen/2023-11-02 Nebenkostenabrechnung Müller.pdf"));

    // The memory knows each result under the content its copy has now.
    EXPECT_TRUE(analyse::suche_ergebnis(dateien::md5_text(mit)));
    EXPECT_TRUE(analyse::suche_ergebnis(archiv.plan.eintraege[3].md5));  // the .docx, unchanged

    EXPECT_EQ(bericht(), testhilfe::musterbericht());
    const std::string struktur = lies_datei(neu / "_Ordnerstruktur.txt");
    // The text after "am " varies with the day of the run, so only the part before it is compared.
    EXPECT_TRUE(struktur.starts_with("Neu geordnet aus: " + archiv.alt.string() + "\nam ")) << struktur;
    EXPECT_NE(struktur.find("\n\nFinanzen/Bank\n    Kontoauszüge und Bankbriefe\n\nWohnen\n"), std::string::npos);
    const std::string chronik = lies_datei(neu / "_Chronik.html");
    EXPECT_NE(chronik.find("<td>Abrechnung der Nebenkosten 2023 &lt;Hausverwaltung&gt;.</td>"), std::string::npos);
    EXPECT_EQ(chronik.find("IMG_0001"), std::string::npos);  // special kinds are not in the chronicle

    // One line per entry, the activity log frames the run.
    const auto ok = kanal.zeilen(job::ProtokollArt::Ok);
    // The log line keeps the double slashes of the folder, although the file itself lies in
    // Finanzen/Bank. The space at its end is where a remark follows if there is one, such as "ohne
    // Schlagwörter" in the test of single failures.
    ASSERT_EQ(ok.size(), 9u);
    EXPECT_TRUE(std::any_of(ok.begin(), ok.end(), [](const job::Protokollzeile& z) {
        return z.titel == "Post/brief.PDF" && z.detail == "→ Finanzen//Bank//2024-02-01 brief krankenkasse (2).pdf ";
    }));
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
    EXPECT_EQ(kanal.job.gesamt, 9u);
    EXPECT_EQ(kanal.job.erledigt, 9u);
    EXPECT_EQ(verlauf(), (std::vector<std::string>{"ARCHIV  " + archiv.alt.string() + " → " + archiv.neu.string(),
                                                   "ARCHIV fertig: 9 kopiert, 0 Fehler"}));
}

TEST_F(Anlegen, AufFuseBehaltenKopienIhreZeit) {
    // bindfs sets the modification time to now when the call leaves the access time out.
    testhilfe::Bindfs fuse(t / "fuse-unten", t / "fuse");
    if (!fuse.fehlt.empty()) GTEST_SKIP() << fuse.fehlt;
    archiv.plan.ziel = fuse.ordner / "Neu";
    auto r = lege_an();
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(*r, (Kopierzahlen{9, 0, 0}));
    const auto gleiche_zeit = [&](const std::string& rel, const std::string& kopie) {
        const struct timespec original = archiv.datei(rel).geaendert;
        const struct timespec jetzt = testhilfe::geaendert(fuse.ordner / "Neu" / kopie);
        EXPECT_EQ(jetzt.tv_sec, original.tv_sec) << kopie;
        EXPECT_EQ(jetzt.tv_nsec, original.tv_nsec) << kopie;
    };
    gleiche_zeit("Post/2023/Entwurf Widerspruch.docx", "Wohnen/2023-11-01 Widerspruch Müller.docx");
    gleiche_zeit("Post/scan0001.pdf", "Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf");  // with keywords
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
}

TEST_F(Anlegen, ZeitDieNichtHaftetIstEineWarnung) {
    // Some FUSE mounts take the call that sets a file's times and keep another: every copy is made
    // all the same, and a warning line says its time was lost.
    const auto zeilen = [](std::vector<std::string> texte) {
        std::sort(texte.begin(), texte.end());
        std::string text;
        for (const auto& z : texte) text += z + "\n";
        return text;
    };
    const fs::path warnungen = t / "warnungen.txt";
    const auto lauf = testhilfe::fuehre_im_kind_aus(
        [&] {
            auto r = lege_an();
            std::vector<std::string> texte{r ? fmt::format("{} kopiert", r->kopiert) : r.fehler()};
            for (const auto& z : kanal.zeilen(job::ProtokollArt::Warnung)) texte.push_back(z.titel + ": " + z.detail);
            schreibe_datei(warnungen, zeilen(texte));
        },
        {.zeiten_verschlucken = true});
    EXPECT_EQ(lauf.status, 0);
    std::vector<std::string> erwartet{"9 kopiert"};
    for (const PlanEintrag& e : archiv.plan.eintraege)
        erwartet.push_back(e.alter_pfad + ": \u00c4nderungszeit nicht erhalten: das Dateisystem hat sie nicht \u00fcbernommen");
    EXPECT_EQ(lies_datei(warnungen), zeilen(erwartet));
}

TEST_F(Anlegen, VerweigertUeberschneidungUndVorhandenesZiel) {
    const fs::path alt = archiv.alt;
    // The first link leads into the source, so a comparison of the plain path texts would miss the
    // overlap. The second leads nowhere: fs::exists says false for it, yet the name is taken and
    // has to be refused.
    ASSERT_EQ(::symlink(alt.c_str(), (t / "verweis").c_str()), 0);
    ASSERT_EQ(::symlink((t / "nirgends").c_str(), (t / "baumelnd").c_str()), 0);
    schreibe_datei(t / "datei", "x");
    const fs::path belegt = alt.parent_path() / "Post";
    fs::create_directories(belegt);
    // The overlap is refused in both directions: a target that contains the source, the source
    // itself, and folders inside it, also when reached through ".." or a link. An existing folder
    // is refused even when empty. In the last case the parent is a regular file, so making the
    // folder fails with the system's own error.
    const struct {
        fs::path ziel;
        std::string meldung;
    } faelle[] = {
        {t.pfad, "Ziel und Quelle überschneiden sich – abgebrochen."},
        {alt, "Ziel und Quelle überschneiden sich – abgebrochen."},
        {alt / "Neu", "Ziel und Quelle überschneiden sich – abgebrochen."},
        {t / "x" / ".." / "Altes Archiv" / "Neu", "Ziel und Quelle überschneiden sich – abgebrochen."},
        {t / "verweis" / "Neu", "Ziel und Quelle überschneiden sich – abgebrochen."},
        {t / "baumelnd", (t / "baumelnd").string() + " existiert bereits – abgebrochen."},
        {belegt, belegt.string() + " existiert bereits – abgebrochen."},
        {t / "datei" / "Neu", "Zielordner anlegen: Not a directory (os error 20)"},
    };
    // All cases share one fixture. That works because a refused run leaves nothing on disk that
    // could change the outcome of the next one.
    for (const auto& f : faelle) {
        archiv.plan.ziel = f.ziel;
        auto r = lege_an();
        ASSERT_FALSE(r) << f.ziel;
        EXPECT_EQ(r.fehler(), f.meldung);
    }
    EXPECT_FALSE(fs::exists(alt / "Neu"));
    // The path with ".." names a folder x that does not exist. It must not be created on the way
    // to finding the overlap, and the activity log must not be started for a refused run.
    EXPECT_FALSE(fs::exists(t / "x"));
    EXPECT_FALSE(fs::exists(einstellungen::datenordner() / "verlauf.log"));
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Ok).empty());
    for (const auto& d : archiv.dateien) EXPECT_TRUE(archiv.unveraendert(d)) << d.rel;

    einstellungen::ENGLISCH = true;
    archiv.plan.ziel = alt;
    EXPECT_EQ(lege_an().fehler(), "Target and source overlap – aborted.");
}

namespace {
fs::path FREMDE_DATEI;
}  // namespace

TEST_F(Anlegen, FehlerEinzelnerEintraegeUndLeererPlan) {
    auto& e = archiv.plan.eintraege;
    e[1].md5 = std::string(32, 'a');  // the copy differs from what was planned
    e[3].md5.clear();                 // unreadable while planning, readable now: copied all the same
    e[4].quelle = archiv.alt / "weg.pdf";
    // A keyword update that fails leaves the copy as the original.
    schreibe_datei(archiv.alt / "kaputt.pdf", "kein PDF");
    archiv.dateien.push_back({"kaputt.pdf", "kein PDF", testhilfe::geaendert(archiv.alt / "kaputt.pdf")});
    e.push_back(testhilfe::planeintrag(archiv, "kaputt.pdf", "Finanzen", "2024 kaputt.pdf"));
    e.back().schlagwoerter = {"Versuch"};
    // A kept file under the report's name gets a number: the root's name is the report's.
    e.push_back(testhilfe::planeintrag(archiv, "leer.txt", "", "_Aktenlotse-Bericht.csv", PlanArt::Unveraendert));
    settings.parallel = 0;
    // Someone else takes the report's name during the run: it cannot be written and says so.
    FREMDE_DATEI = archiv.neu / "_Aktenlotse-Bericht.csv";
    gemein::HALTEFUNKTION.store([](std::string_view punkt) {
        if (punkt == "kopie_halb" && !fs::exists(FREMDE_DATEI)) schreibe_datei(FREMDE_DATEI, "fremd");
    });

    auto r = lege_an();
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(*r, (Kopierzahlen{9, 2, 0, {"_Aktenlotse-Bericht.csv"}}));
    EXPECT_FALSE(fs::exists(archiv.neu / "Finanzen/Bank/2024-02-01 brief krankenkasse (2).pdf"));
    EXPECT_FALSE(fs::exists(archiv.neu / "Finanzen/Bank/2024-02-01 brief krankenkasse (2).pdf.teil"));
    EXPECT_EQ(lies_datei(archiv.neu / "Wohnen/2023-11-01 Widerspruch Müller.docx"), lies_datei(e[3].quelle));
    EXPECT_EQ(lies_datei(archiv.neu / "Finanzen/2024 kaputt.pdf"), "kein PDF");

    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 3u);
    EXPECT_EQ(fehler[0].titel, "Post/brief.PDF");
    EXPECT_EQ(fehler[0].detail, "Kopie weicht vom Original ab – verworfen");
    EXPECT_EQ(fehler[1].titel, "Post/2023/Brief Müller.pdf");
    EXPECT_EQ(fehler[1].detail, "Kopieren: No such file or directory (os error 2)");
    EXPECT_EQ(fehler[2].titel, "_Aktenlotse-Bericht.csv");
    EXPECT_EQ(fehler[2].detail, "nicht geschrieben: File exists (os error 17)");
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
    EXPECT_EQ(lies_datei(archiv.neu / "_Aktenlotse-Bericht.csv"), "fremd");
    EXPECT_TRUE(fs::exists(archiv.neu / "_Aktenlotse-Bericht (2).csv"));  // the copy of leer.txt
    EXPECT_TRUE(lies_datei(archiv.neu / "_Aktenlotse-Bericht (2).csv").empty());
    EXPECT_TRUE(fs::exists(archiv.neu / "_Chronik.html"));
    EXPECT_TRUE(fs::exists(archiv.neu / "_Ordnerstruktur.txt"));
    const auto ok = kanal.zeilen(job::ProtokollArt::Ok);
    const auto kaputt = std::find_if(ok.begin(), ok.end(), [](const auto& z) { return z.titel == "kaputt.pdf"; });
    ASSERT_NE(kaputt, ok.end());
    EXPECT_TRUE(kaputt->detail.starts_with("→ Finanzen/2024 kaputt.pdf ohne Schlagwörter (")) << kaputt->detail;
    EXPECT_EQ(verlauf().back(), "ARCHIV fertig: 9 kopiert, 2 Fehler");

    // An empty plan still makes the folder and its three files.
    archiv.plan.eintraege.clear();
    archiv.plan.ziel = t / "Leer";
    auto leer = lege_an();
    ASSERT_TRUE(leer);
    EXPECT_EQ(*leer, (Kopierzahlen{0, 0, 0}));
    EXPECT_EQ(lies_datei(t / "Leer/_Aktenlotse-Bericht.csv"), KOPF);
    EXPECT_NE(lies_datei(t / "Leer/_Chronik.html").find("<table id=t></table>"), std::string::npos);
    EXPECT_EQ(verlauf().back(), "ARCHIV fertig: 0 kopiert, 0 Fehler");
}

namespace {
std::atomic<bool>* ABBRUCH_BEI_KOPIE = nullptr;
}  // namespace

TEST_F(Anlegen, AbbruchLaesstRestOffenUndSagtWievieleFehlen) {
    // Cancelled before the first worker takes an entry: all of them are left out.
    abbrechen = true;
    auto vorab = lege_an();
    ASSERT_TRUE(vorab);
    EXPECT_EQ(*vorab, (Kopierzahlen{0, 0, 9}));
    const std::string b = bericht();
    // One line for the header and one for each of the nine entries: what was not copied is still
    // listed, with its own status and an empty remark. The chronicle, in contrast, gets no row for
    // it.
    EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 10);
    EXPECT_NE(b.find("\"Post/Brief.pdf\";abgebrochen;\"\"\n"), std::string::npos);
    EXPECT_EQ(lies_datei(archiv.neu / "_Chronik.html").find("<tr>"), std::string::npos);
    const auto w = kanal.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].titel, "Abgebrochen");
    EXPECT_EQ(w[0].detail, "9 von 9 Dateien nicht kopiert");

    // Cancelled during the first copy: that one is finished, the rest stays open.
    abbrechen = false;
    // The cancelled run above has already made the first folder, and an existing target is
    // refused, so the second run needs a new one.
    archiv.plan.ziel = t / "Zweiter Versuch";
    settings.parallel = 0;
    ABBRUCH_BEI_KOPIE = &abbrechen;
    // The flag is set in the middle of the first copy. A worker looks at it between entries and
    // not within one, so this copy is completed and verified, and the remaining eight are left
    // out.
    gemein::HALTEFUNKTION.store([](std::string_view punkt) {
        if (punkt == "kopie_halb") ABBRUCH_BEI_KOPIE->store(true);
    });
    auto r = lege_an();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Kopierzahlen{1, 0, 8}));
    EXPECT_TRUE(fs::exists(t / "Zweiter Versuch/Finanzen/Bank/2024-02-01 Brief Krankenkasse.pdf"));
    EXPECT_EQ(verlauf().back(), "ARCHIV fertig: 1 kopiert, 0 Fehler");
}

TEST_F(Anlegen, FremdeDateiAmZielBleibt) {
    // Someone creates the second entry's target while the first is copied.
    settings.parallel = 0;
    // With one worker the first entry is copied while the second has not been looked at. Both go
    // to Finanzen/Bank. The hook runs again for later copies, so it first checks whether the file
    // is there.
    FREMDE_DATEI = archiv.neu / "Finanzen/Bank/2024-02-01 brief krankenkasse (2).pdf";
    gemein::HALTEFUNKTION.store([](std::string_view punkt) {
        if (punkt == "kopie_halb" && !fs::exists(FREMDE_DATEI)) schreibe_datei(FREMDE_DATEI, "fremd");
    });
    auto r = lege_an();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fehler, 1u);
    // The foreign file keeps its content; the entry fails instead of replacing it or moving on to
    // another number.
    EXPECT_EQ(lies_datei(FREMDE_DATEI), "fremd");
    EXPECT_NE(bericht().find("\"Post/brief.PDF\";FEHLER;\"Ziel existiert bereits\"\n"), std::string::npos);
}

TEST_F(Anlegen, ZielVergebenKurzVorDemUmbenennen) {
    // The name is taken after the check, while the copy is being verified.
    settings.parallel = 0;
    // This time the name belongs to the very entry being copied, and it is taken after the first
    // look at the target. Only the final rename can notice that, so it has to refuse an existing
    // name; a plain rename on Linux would replace the foreign file silently.
    FREMDE_DATEI = archiv.neu / "Finanzen/Bank/2024-02-01 Brief Krankenkasse.pdf";
    gemein::HALTEFUNKTION.store([](std::string_view punkt) {
        if (punkt == "kopie_synchron" && !fs::exists(FREMDE_DATEI)) schreibe_datei(FREMDE_DATEI, "fremd");
    });
    auto r = lege_an();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fehler, 1u);
    EXPECT_EQ(lies_datei(FREMDE_DATEI), "fremd");
    EXPECT_NE(bericht().find("\"Post/Brief.pdf\";FEHLER;\"Ziel existiert bereits\"\n"), std::string::npos) << bericht();
}

TEST_F(Anlegen, UnerwarteterFehlerBeimKopierenIstEinFehlerKeinAbbruch) {
    // A fault escapes the work on the first entry (the worker's own, not a file error).
    settings.parallel = 0;
    gemein::HALTEFUNKTION.store([](std::string_view punkt) {
        static bool geworfen = false;
        if (punkt == "kopie_geprueft" && !std::exchange(geworfen, true)) throw std::runtime_error("Speicher erschöpft");
    });
    auto r = lege_an();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Kopierzahlen{8, 1, 0}));
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0], (job::Protokollzeile{"Post/Brief.pdf", "Speicher erschöpft", job::ProtokollArt::Fehler}));
    EXPECT_NE(bericht().find("\"Post/Brief.pdf\";FEHLER;\"Speicher erschöpft\"\n"), std::string::npos) << bericht();
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());  // nothing said to be cancelled
    EXPECT_EQ(verlauf().back(), "ARCHIV fertig: 8 kopiert, 1 Fehler");
    // Its side file went with it.
    EXPECT_EQ(testhilfe::dateien_in(archiv.neu / "Finanzen/Bank"),
              (std::vector<std::string>{"2024-02-01 brief krankenkasse (2).pdf", "2024-05-03 Kontoauszug Sparkasse Anna.pdf"}));
}

TEST_F(Anlegen, OriginalDasZumVerweisWurdeWirdNichtKopiert) {
    // Unreadable while planning (no MD5), its path now a link to a file outside the archive: the
    // bytes read would match themselves, so only the link itself may stop the copy.
    schreibe_datei(t / "draussen" / "fremd.pdf", "nicht aus dem Archiv");
    schreibe_datei(archiv.alt / "Post/kaputt.pdf", "x");
    archiv.dateien.push_back({"Post/kaputt.pdf", "x", testhilfe::geaendert(archiv.alt / "Post/kaputt.pdf")});
    auto kaputt = testhilfe::planeintrag(archiv, "Post/kaputt.pdf", "_Nicht lesbar", "kaputt.pdf", PlanArt::NichtLesbar);
    kaputt.md5.clear();
    archiv.plan.eintraege.push_back(kaputt);
    fs::remove(archiv.alt / "Post/kaputt.pdf");
    ASSERT_EQ(::symlink((t / "draussen" / "fremd.pdf").c_str(), (archiv.alt / "Post/kaputt.pdf").c_str()), 0);
    archiv.dateien.pop_back();

    auto r = lege_an();
    ASSERT_TRUE(r) << r.fehler();
    EXPECT_EQ(*r, (Kopierzahlen{9, 1, 0}));
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0], (job::Protokollzeile{"Post/kaputt.pdf", "Kopieren: Original ist ein Verweis – nicht verfolgt",
                                              job::ProtokollArt::Fehler}));
    EXPECT_TRUE(testhilfe::dateien_in(archiv.neu / "_Nicht lesbar").empty());
    EXPECT_NE(bericht().find("\"_Nicht lesbar/kaputt.pdf\";\"Post/kaputt.pdf\";FEHLER;"
                             "\"Kopieren: Original ist ein Verweis – nicht verfolgt\"\n"),
              std::string::npos)
        << bericht();
    EXPECT_EQ(lies_datei(t / "draussen" / "fremd.pdf"), "nicht aus dem Archiv");
    for (const auto& d : archiv.dateien) EXPECT_TRUE(archiv.unveraendert(d)) << d.rel;
}

TEST_F(Anlegen, DateiUndOrdnerGleichenNamensMitJederZahlVonArbeitern) {
    // An unchanged file Post/Steuer (no extension) and a folder Post/Steuer that Claude planned: the
    // file takes the numbered name, so neither side loses its entries, however the workers meet.
    schreibe_datei(archiv.alt / "Post/Steuer", "Steuerakte");
    archiv.dateien.push_back({"Post/Steuer", "Steuerakte", testhilfe::geaendert(archiv.alt / "Post/Steuer")});
    auto& e = archiv.plan.eintraege;
    e.push_back(testhilfe::planeintrag(archiv, "Post/Steuer", "Post", "Steuer", PlanArt::Unveraendert));
    for (int i = 1; i <= 5; ++i) {
        const std::string rel = "Stapel/s" + std::to_string(i) + ".pdf";
        schreibe_datei(archiv.alt / rel, std::string(200000 * i, static_cast<char>('a' + i)));
        archiv.dateien.push_back({rel, lies_datei(archiv.alt / rel), testhilfe::geaendert(archiv.alt / rel)});
        e.push_back(testhilfe::planeintrag(archiv, rel, "Post/Steuer", "2024-0" + std::to_string(i) + "-01 Bescheid.pdf"));
    }
    for (const std::uint64_t arbeiter : {1, 4}) {
        SCOPED_TRACE(arbeiter);
        settings.parallel = arbeiter;
        archiv.plan.ziel = t / ("Neu mit " + std::to_string(arbeiter));
        auto r = lege_an();
        ASSERT_TRUE(r) << r.fehler();
        EXPECT_EQ(*r, (Kopierzahlen{15, 0, 0}));
        EXPECT_EQ(lies_datei(archiv.plan.ziel / "Post/Steuer (2)"), "Steuerakte");
        ASSERT_TRUE(fs::is_directory(archiv.plan.ziel / "Post/Steuer"));
        EXPECT_EQ(testhilfe::dateien_in(archiv.plan.ziel / "Post/Steuer").size(), 5u);
    }
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Fehler).empty());
}

TEST_F(Anlegen, ZeilenumbruchImPfadWirdUebersprungen) {
    schreibe_datei(archiv.alt / "Post/zwei\nZeilen.pdf", "x");
    archiv.dateien.push_back({"Post/zwei\nZeilen.pdf", "x", testhilfe::geaendert(archiv.alt / "Post/zwei\nZeilen.pdf")});
    archiv.plan.eintraege.push_back(testhilfe::planeintrag(archiv, "Post/zwei\nZeilen.pdf", "_Unklar", "zwei\nZeilen.pdf",
                                                           PlanArt::Unklar));
    auto r = lege_an();
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Kopierzahlen{9, 1, 0}));
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 1u);
    EXPECT_EQ(fehler[0].titel, "Post/zwei Zeilen.pdf");
    EXPECT_EQ(fehler[0].detail, "Zeilenumbruch im Pfad – nicht kopiert");
    // Its row stands, with a blank for the break, as FEHLER (which the transfer check passes over).
    EXPECT_NE(bericht().find("\"_Unklar/zwei Zeilen.pdf\";\"Post/zwei Zeilen.pdf\";FEHLER;"
                             "\"Zeilenumbruch im Pfad – nicht kopiert\"\n"),
              std::string::npos)
        << bericht();
    EXPECT_EQ(testhilfe::dateien_in(archiv.neu / "_Unklar"), (std::vector<std::string>{"IMG_0001.jpg", "leer.txt"}));
}

// The targets of a plan whose entries give only their folder, name and kind.
struct BerechneZiele : ::testing::Test {
    testhilfe::TempOrdner t;
    Plan plan;
    BerechneZiele() {
        plan.quelle = t / "alt";
        plan.ziel = t / "neu";
    }
    static PlanEintrag eintrag(std::string ordner, std::string name, PlanArt art = PlanArt::Normal) {
        PlanEintrag e;
        e.neuer_ordner = std::move(ordner);
        e.neuer_name = std::move(name);
        e.art = art;
        return e;
    }
};

TEST_F(BerechneZiele, NamenEindeutigUndKurzGenug) {
    const std::string lang(250, 'a');
    const std::string umlaute = std::string(100, 'x') + std::string(80, 'a') + "ü";  // 182 bytes
    plan.eintraege = {
        eintrag("A/B", "Brief.pdf"),
        eintrag("a/b", "x.pdf"),
        eintrag("A//B/", "brief.PDF"),          // the same folder; the name taken in another case
        eintrag("../../x/./", "Akte"),            // no climbing out; no extension
        eintrag("", "Scan:1?.PDF"),             // sanitised stem, lower-case extension
        eintrag("", "Notiz  zwei.PDF", PlanArt::Unveraendert),
        eintrag("", lang + ".pdf", PlanArt::Unveraendert),  // 254 bytes: cut to leave room for ".teil"
        eintrag("", lang + ".pdf", PlanArt::Unveraendert),  // then room for a number: the shorter name is free
        eintrag("", "ü" + lang + ".pdf", PlanArt::Unveraendert),  // never cut inside a character
        eintrag("", "\u202Egnp.exe.jpg"),                          // no direction override in a made name
        eintrag("Alt\u200B", "\u202Egnp.exe.jpg", PlanArt::Unveraendert),  // a kept name stays exact
        eintrag("", "_Aktenlotse-Bericht.csv", PlanArt::Unveraendert),  // the report files keep their names
        eintrag("", "_chronik.HTML", PlanArt::Unveraendert),
        eintrag("Alt", "_Ordnerstruktur.txt", PlanArt::Unveraendert),  // below the root it is just a name
    };
    auto ziele = berechne_ziele(plan);
    ASSERT_TRUE(ziele) << ziele.fehler();
    std::vector<std::string> rel;
    for (const auto& p : ziele->pfade) rel.push_back(fs::relative(p, plan.ziel).string());
    EXPECT_EQ(rel, (std::vector<std::string>{"A/B/Brief.pdf", "a/b/x.pdf", "A/B/brief (2).pdf", "x/Akte", "Scan-1.pdf",
                                             "Notiz  zwei.pdf", std::string(246, 'a') + ".pdf",
                                             std::string(239, 'a') + ".pdf", "ü" + std::string(244, 'a') + ".pdf",
                                             "gnp.exe.jpg", "Alt\u200B/\u202Egnp.exe.jpg",
                                             "_Aktenlotse-Bericht (2).csv", "_chronik (2).html",
                                             "Alt/_Ordnerstruktur.txt"}));
    for (const auto& p : ziele->pfade) EXPECT_LE(p.filename().native().size() + 5, 255u) << p;
    for (const auto& f : ziele->vorab_fehler) EXPECT_FALSE(f);

    std::set<std::string> vergeben = {"/neu/a/brief.pdf"};
    EXPECT_TRUE(name_vergeben(vergeben, "/neu/A/Brief.PDF"));
    EXPECT_FALSE(name_vergeben(vergeben, "/neu/A/Brief (2).pdf"));
}

TEST_F(BerechneZiele, DateiWeichtOrdnerGleichenNamens) {
    // A file never takes the name of a folder that an entry needs, at any level and in any case,
    // whether it comes before or after the folder's entries; a name that is only a folder's prefix
    // is free.
    const struct {
        PlanEintrag eintrag;
        std::string ziel;
    } faelle[] = {
        {eintrag("Post", "Steuer", PlanArt::Unveraendert), "Post/Steuer (3)"},
        {eintrag("", "post", PlanArt::Unveraendert), "post (2)"},  // the level above, in another case
        {eintrag("Post/Steuer", "Bescheid.pdf"), "Post/Steuer/Bescheid.pdf"},
        {eintrag("Post//Steuer (2)/", "Beleg.pdf"), "Post/Steuer (2)/Beleg.pdf"},  // the number taken too
        {eintrag("Post", "Steu", PlanArt::Unveraendert), "Post/Steu"},
        {eintrag("Post/Steuer/2024", "Akte.pdf"), "Post/Steuer/2024/Akte.pdf"},
        {eintrag("Post/Steuer", "2024", PlanArt::Unveraendert), "Post/Steuer/2024 (2)"},  // after the folder
    };
    for (const auto& f : faelle) plan.eintraege.push_back(f.eintrag);
    auto ziele = berechne_ziele(plan);
    ASSERT_TRUE(ziele) << ziele.fehler();
    ASSERT_EQ(ziele->pfade.size(), std::size(faelle));
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        EXPECT_EQ(fs::relative(ziele->pfade[i], plan.ziel).string(), faelle[i].ziel);
        EXPECT_FALSE(ziele->vorab_fehler[i]) << faelle[i].ziel;
    }
}

TEST_F(Anlegen, VolleZielplatte) {
    // The new archive on a small tmpfs (skipped where mounting is not allowed): copies that find no
    // room fail whole and leave no side file, report files that find none are errors the run names.
    const testhilfe::KleinePlatte platte(t / "platte", "16k");
    if (!platte.eingehaengt) GTEST_SKIP() << "no tmpfs to mount";
    archiv.plan.ziel = platte.pfad / "neu";
    settings.schlagwoerter_schreiben = true;
    auto r = lege_an();
    ASSERT_TRUE(r);
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    EXPECT_GT(r->kopiert, 0u);
    EXPECT_GT(r->fehler, 0u);
    EXPECT_EQ(r->kopiert + r->fehler, archiv.plan.eintraege.size());
    EXPECT_FALSE(r->nicht_geschrieben.empty());
    ASSERT_EQ(fehler.size(), r->fehler + r->nicht_geschrieben.size());
    for (std::size_t i = 0; i < r->fehler; ++i)
        EXPECT_EQ(fehler[i].detail, "Kopieren: No space left on device (os error 28)") << fehler[i].titel;
    for (std::size_t i = 0; i < r->nicht_geschrieben.size(); ++i) {
        const auto& z = fehler[r->fehler + i];
        EXPECT_EQ(z.titel, r->nicht_geschrieben[i]);
        EXPECT_TRUE(z.detail.starts_with("nicht geschrieben: No space left on device")) << z.titel << ": " << z.detail;
        EXPECT_FALSE(fs::exists(archiv.plan.ziel / z.titel)) << z.titel;
    }
    for (const auto& datei : testhilfe::dateien_in(archiv.plan.ziel)) EXPECT_FALSE(datei.ends_with(".teil")) << datei;
    for (const auto& d : archiv.dateien) EXPECT_TRUE(archiv.unveraendert(d)) << d.rel;
}
