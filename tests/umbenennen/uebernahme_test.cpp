// The apply job: what it renames to, that it never replaces a file, what it writes into PDFs, the
// log and the memory, and what each row shows afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analyse/gedaechtnis.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "hilfe/absturz.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "hilfe/attribute.h"
#include "hilfe/musterarchiv.h"
#include "hilfe/ordnersync.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/rechte.h"
#include "hilfe/temp.h"
#include "hilfe/ergebnis_bau.h"
#include "hilfe/zip_bau.h"
#include "tags/tags.h"
#include "ui/umbenennen/uebernahme_job.h"
#include "ui/umbenennen/zeile_finden.h"
#include "werkbank.h"

namespace {

namespace fs = std::filesystem;
using namespace ui::umbenennen;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

// The fixed second argument makes two calls with the same theme give equal results, so a test can
// rebuild the expected result from the name alone.
analyse::Ergebnis ergebnis(const std::string& thema) { return testhilfe::ergebnis(thema, 1); }

// Builds a row as it stands after a finished analysis. Its result is made from the name, which is
// why the tests compare with ergebnis(name) later. The tick is not set here: it stays as
// neuer_vorschlag leaves it, which is ticked, as the cancel test below checks.
Vorschlag bereit(const fs::path& pfad, const std::string& name, const std::string& schlagwoerter = "Strom; Gas") {
    Vorschlag v = neuer_vorschlag(pfad);
    v.name = name;
    v.schlagwoerter = schlagwoerter;
    v.zusammenfassung = "Die Stromabrechnung.";
    v.weg = "Textebene";
    v.ergebnis = ergebnis(name);
    v.stand = Bereit{};
    return v;
}

// Puts the rows into the shared slot that the job works on. The caller keeps the slot, because the
// job reports each row's new state in it and returns nothing.
Vorschlagsliste liste(std::vector<Vorschlag> zeilen) {
    auto l = ui::neuer_platz<std::vector<Vorschlag>>();
    l->wert = std::move(zeilen);
    return l;
}

// gtest builds a new fixture for each test, so folder, channel and cancel flag start fresh. Tests
// that loop over cases within one body get no such reset and create their own folder and channel
// per case.
struct UebernahmeTest : ::testing::Test {
    testhilfe::TempOrdner ordner;
    werkbank::Kanal kanal;
    std::atomic<bool> abbrechen{false};

    UebernahmeTest() { werkbank::frischer_zustand(); }
    // The language is a global that outlives the test. Resetting it in the destructor also covers
    // a test that a failed ASSERT leaves early; otherwise the tests after it would compare German
    // texts with English ones.
    ~UebernahmeTest() override { einstellungen::ENGLISCH = false; }

    fs::path datei(const std::string& name, const std::string& bytes = "Inhalt") {
        schreibe_datei(ordner / name, bytes);
        return ordner / name;
    }
    // Runs the job to its end, then lets the channel take in what the job sent. The tests read
    // kanal.job only after this, since the summary, counters and log lines arrive through the
    // channel, while the row states come from the slot.
    std::vector<Vorschlag> wende_an(std::vector<Vorschlag> zeilen, bool schlagwoerter = true) {
        auto l = liste(std::move(zeilen));
        uebernehme_vorschlaege(kanal.an, abbrechen, l, schlagwoerter);
        kanal.hole();
        return werkbank::zeilen(l);
    }
    // The summary and the warning lines of applying the rows, run in a child under the plan: where
    // no time sticks, or no attribute can be set.
    std::string warnungen_unter(const testhilfe::Absturzplan& plan, const std::vector<Vorschlag>& zeilen) {
        // The child's changes to kanal stay in the child, so its outcome travels back through a
        // file. That file lies in the test folder and would show up in a listing of it; tests that
        // use this helper must check single paths instead.
        const fs::path warnungen = ordner / "warnungen.txt";
        const auto lauf = testhilfe::fuehre_im_kind_aus(
            [&] {
                wende_an(zeilen);
                // The summary comes first, then one "title: detail" line per warning. A run
                // without warnings therefore gives just the summary and a line break, and
                // comparing the whole text also proves that no warning came.
                std::string text = *kanal.job.ergebnis + "\n";
                for (const auto& z : kanal.zeilen(job::ProtokollArt::Warnung)) text += z.titel + ": " + z.detail + "\n";
                schreibe_datei(warnungen, text);
            },
            plan);
        // ASSERT_EQ would not compile here, as it returns without a value and this function
        // returns a string.
        EXPECT_EQ(lauf.status, 0);
        return lies_datei(warnungen);
    }
};

}  // namespace

TEST_F(UebernahmeTest, SchlagwoerterAusDemZeilentext) {
    // The text is split at semicolons, each piece is trimmed and empty pieces are dropped: " Strom
    // ;; Gas ;" gives " Strom ", "", " Gas " and "", of which Strom and Gas remain. Trimming
    // covers Unicode blanks such as the no-break space, while blanks inside a keyword stay.
    const struct {
        std::string text;
        std::vector<std::string> woerter;
    } faelle[] = {
        {"Strom; Gas", {"Strom", "Gas"}},
        {" Strom ;; Gas ;", {"Strom", "Gas"}},
        {"Strom;Gas;", {"Strom", "Gas"}},
        {"\u00a0Strom\u3000; \u2003Gas mit Leerzeichen\t", {"Strom", "Gas mit Leerzeichen"}},
        {"", {}},
        {" ; ;;", {}},
    };
    for (const auto& fall : faelle) {
        const auto items = sammle_umbenennungen({bereit("/a/b.pdf", "B", fall.text)});
        // Must end the test on failure, since the next line reads the first item.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].schlagwoerter, fall.woerter) << fall.text;
    }
}

TEST_F(UebernahmeTest, NurAngehakteBereiteZeilenWerdenArbeit) {
    // Five rows, of which only positions 1 and 4 may become work: 0 has no analysis yet, 2 is
    // unticked and 3 is already renamed.
    std::vector<Vorschlag> zeilen;
    zeilen.push_back(neuer_vorschlag("/a/offen.pdf"));
    zeilen.push_back(bereit("/a/eins.pdf", "Eins"));
    zeilen.push_back(bereit("/a/abgehakt.pdf", "Ab"));
    zeilen.back().uebernehmen = false;
    zeilen.push_back(bereit("/a/fertig.pdf", "Fertig"));
    // Only the state changes and the tick stays, so this row shows that a renamed file is left out
    // because of its state, not because of a missing tick.
    zeilen.back().stand = Umbenannt{"/a/Fertig.pdf", ""};
    zeilen.push_back(bereit("/a/zwei.pdf", "Zwei", ""));
    zeilen.back().zusammenfassung = "Zwei Seiten.";

    const auto items = sammle_umbenennungen(zeilen);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].pfad, "/a/eins.pdf");
    // The index is the row's position in the whole list, not among the items: the second item
    // below carries 4, because the skipped rows count too.
    EXPECT_EQ(items[0].index, 1u);
    EXPECT_EQ(items[0].name, "Eins");
    EXPECT_EQ(items[0].ergebnis, ergebnis("Eins"));
    EXPECT_EQ(items[1].pfad, "/a/zwei.pdf");
    EXPECT_EQ(items[1].index, 4u);
    EXPECT_EQ(items[1].zusammenfassung, "Zwei Seiten.");
    // A row without keywords is still work; its file is to be renamed all the same.
    EXPECT_TRUE(items[1].schlagwoerter.empty());
}

TEST_F(UebernahmeTest, ZielDerUmbenennung) {
    // A taken name gets the first free number from 2 on. The ending is written in lower case when
    // the name changes (scan.PDF becomes Neu.pdf) but left alone when the name is the old one
    // (Brief.PDF). In "Rechnung: 3/4 " colon and slash become hyphens and the last blank goes. A
    // wish that has nothing left after this cleaning, such as " ?*. ", is an error.
    const struct {
        const char* datei;
        const char* name;
        std::vector<const char*> schon_da;  // other files in the folder
        const char* ergebnis;               // file name afterwards, or the error text
        bool ok;
    } faelle[] = {
        {"scan.pdf", "2024-03-07 Rechnung Strom", {}, "2024-03-07 Rechnung Strom.pdf", true},
        {"scan.pdf", "Brief", {"Brief.pdf"}, "Brief (2).pdf", true},
        {"scan.pdf", "Brief", {"Brief.pdf", "Brief (2).pdf"}, "Brief (3).pdf", true},
        {"scan.PDF", "Neu", {}, "Neu.pdf", true},
        {"Brief.PDF", "Brief", {}, "Brief.PDF", true},
        {"Brief (2).pdf", "Brief", {"Brief.pdf"}, "Brief (2).pdf", true},  // the own name is no rival
        {"ohne", "Mit Namen", {}, "Mit Namen", true},
        {"scan.pdf", "Rechnung: 3/4 ", {}, "Rechnung- 3-4.pdf", true},
        {"scan.pdf", "", {}, "Leerer Name", false},
        {"scan.pdf", " ?*. ", {}, "Leerer Name", false},
        // Edited names the listings would skip, and invisible characters that change what is shown.
        {"scan.pdf", ".geheim", {}, "geheim.pdf", true},
        {"scan.pdf", "~$Brief", {}, "Brief.pdf", true},
        {"ohne", "desktop.ini", {}, "desktop.ini_", true},
        {"scan.pdf", "\u202Efdp.exe", {}, "fdp.exe.pdf", true},
        {"scan.pdf", ". ~$", {}, "Leerer Name", false},
    };
    for (const auto& fall : faelle) {
        // Several cases use the same names, so each needs its own folder; a Brief.pdf left by one
        // case would push the next one to a higher number.
        testhilfe::TempOrdner hier;
        schreibe_datei(hier / fall.datei, "Dokument");
        // Each rival file holds its own name as content, so the check at the end of the loop
        // notices a replaced file as well as two that were swapped.
        for (const char* anderer : fall.schon_da) schreibe_datei(hier / anderer, anderer);
        Umbenennung u{hier / fall.datei, fall.name, {}, "", 0, std::nullopt};
        const auto neu = benenne_um(u);
        // Has to stop the test on a mismatch, because the branches below read either the value or
        // the error, and only one of them exists.
        ASSERT_EQ(neu.ok(), fall.ok) << fall.name;
        if (fall.ok) {
            EXPECT_EQ(*neu, hier / fall.ergebnis) << fall.name;
            EXPECT_EQ(lies_datei(*neu), "Dokument");
        } else {
            EXPECT_EQ(neu.fehler(), fall.ergebnis);
            // A refused name must leave the document under its old name with its content intact.
            EXPECT_EQ(lies_datei(hier / fall.datei), "Dokument");
        }
        for (const char* anderer : fall.schon_da) EXPECT_EQ(lies_datei(hier / anderer), anderer) << anderer;
    }
}

TEST_F(UebernahmeTest, OhneOrdnerOderOhneDateiKeinErfolg) {
    // A bare file name has an empty parent path, so there is no folder in which the target could
    // be built.
    EXPECT_EQ(benenne_um({"nur-name.pdf", "Neu", {}, "", 0, std::nullopt}).fehler(), "Kein Ordner");
    // The part after the colon is the system's own message for error 2 and stays English in both
    // languages; only the words before it are translated.
    const std::string weg = fmt::format("Umbenennen fehlgeschlagen: No such file or directory (os error 2)");
    EXPECT_EQ(benenne_um({ordner / "fort.pdf", "Neu", {}, "", 0, std::nullopt}).fehler(), weg);
    // Keeping the name of a file that is gone would report a rename that never happened.
    EXPECT_EQ(benenne_um({ordner / "Neu.pdf", "Neu", {}, "", 0, std::nullopt}).fehler(), weg);
}

TEST_F(UebernahmeTest, AlleNamenVergebenErsetztNichts) {
    const fs::path pfad = datei("scan.pdf", "Dokument");
    schreibe_datei(ordner / "Brief.pdf", "vorhanden");
    // Occupies the numbers 2 to 9999, which with the plain name makes 9999 taken names. Brief
    // (10000).pdf would still be free, so the error expected below also pins down where the search
    // ends.
    for (int n = 2; n <= 9999; ++n) schreibe_datei(ordner / fmt::format("Brief ({}).pdf", n), "vorhanden");
    const auto neu = benenne_um({pfad, "Brief", {}, "", 0, std::nullopt});
    ASSERT_FALSE(neu);
    EXPECT_EQ(neu.fehler(), "Zielname bereits vergeben");
    EXPECT_EQ(lies_datei(pfad), "Dokument");
    EXPECT_EQ(lies_datei(ordner / "Brief.pdf"), "vorhanden");
    EXPECT_EQ(lies_datei(ordner / "Brief (9999).pdf"), "vorhanden");
    // The failed attempt left scan.pdf in place, so the same call meets the same situation and
    // only the language of the error differs.
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(benenne_um({pfad, "Brief", {}, "", 0, std::nullopt}).fehler(), "Target name already taken");
}

TEST_F(UebernahmeTest, PlatzhalterDenSieNichtEntfernenKannGibtDenNaechstenNamen) {
    // In a shared folder (sticky, as /tmp) only its owner may remove the placeholder that another
    // user's stopped rename left: the name stays taken, and the file gets the next one.
    const fs::path geteilt = ordner / "Geteilt";
    const fs::path pfad = datei("Geteilt/scan0001.pdf", "Dokument");
    testhilfe::lege_platzhalter_an(geteilt / "Brief.pdf");
    // The placeholder is a symbolic link, so lchown is needed to change the owner of the link
    // itself; chown would follow it. Giving things to another user needs root's rights, and
    // without them the test ends here.
    ASSERT_EQ(::lchown((geteilt / "Brief.pdf").c_str(), 4242, 4242), 0);
    // The folder must change owner too: in a sticky folder the folder's owner may remove any
    // entry, so the placeholder would not be protected from a user who owned it.
    ASSERT_EQ(::chown(geteilt.c_str(), 4242, 4242), 0);
    // Everyone may create entries here, so the rename itself can succeed, while the sticky bit
    // forbids removing those of others.
    ASSERT_EQ(::chmod(geteilt.c_str(), 01777), 0);
    std::vector<Vorschlag> zeilen;
    {
        // Root is not bound by the sticky bit and could remove the placeholder. The guard lifts
        // that privilege for the rename alone; its block ends before the checks.
        testhilfe::OhneUmgehungDerRechte wie_jeder_andere(true);
        zeilen = wende_an({bereit(pfad, "Brief")}, false);
    }
    const auto* stand = std::get_if<Umbenannt>(&zeilen.at(0).stand);
    ASSERT_NE(stand, nullptr) << *kanal.job.ergebnis;
    EXPECT_EQ(stand->neuer_pfad, geteilt / "Brief (2).pdf");
    EXPECT_EQ(lies_datei(geteilt / "Brief (2).pdf"), "Dokument");
    // symlink_status looks at the link itself. A check that follows links would say something
    // about its target, not about whether the placeholder is still there.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(geteilt / "Brief.pdf")));
    EXPECT_EQ(*kanal.job.ergebnis, "1 umbenannt, 0 Fehler");

    // Where the folder's bits allow the removal but a share's server refuses it, the rename meets
    // the name taken once and goes on to the next.
    const fs::path zweite = datei("scan0002.pdf", "Zweites");
    testhilfe::lege_platzhalter_an(ordner / "Akte.pdf");
    // The expected text ends after the summary: moving on to the next number is neither an error
    // nor worth a warning.
    EXPECT_EQ(warnungen_unter({.entfernen_verweigern = true}, {bereit(zweite, "Akte")}), "1 umbenannt, 0 Fehler\n");
    EXPECT_EQ(lies_datei(ordner / "Akte (2).pdf"), "Zweites");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ordner / "Akte.pdf")));
}

TEST_F(UebernahmeTest, PdfBekommtSchlagwoerterVermerkUndGedaechtnis) {
    const fs::path pfad = datei("scan0001.pdf", testhilfe::einfaches_pdf({"Jahresabrechnung"}));
    // The surplus semicolon is there on purpose: the PDF must receive the cleaned list "Strom;
    // Gas", not the text of the row.
    const auto zeilen = wende_an({bereit(pfad, "2024-03-07 Rechnung Strom", "Strom; Gas ;")});

    const fs::path neu = ordner / "2024-03-07 Rechnung Strom.pdf";
    EXPECT_FALSE(fs::exists(pfad));
    ASSERT_TRUE(fs::exists(neu));
    EXPECT_EQ(werkbank::pdfinfo(neu, "Keywords"), "Strom; Gas");
    EXPECT_EQ(werkbank::pdfinfo(neu, "Subject"), "Die Stromabrechnung.");
    EXPECT_EQ(tags::lies_vermerk(neu), ergebnis("2024-03-07 Rechnung Strom"));
    // The new file must be the only one in the folder, so neither the old name nor a side file
    // from the keyword writing may remain.
    EXPECT_EQ(werkbank::namen_in(ordner.pfad), std::vector<std::string>{"2024-03-07 Rechnung Strom.pdf"});

    // Writing the keywords changes the bytes, so the result has to be stored under the checksum of
    // the finished file. Under the checksum from before the writing, this lookup would find
    // nothing.
    const auto md5 = dateien::md5_datei(neu);
    ASSERT_TRUE(md5);
    EXPECT_EQ(analyse::suche_ergebnis(*md5), ergebnis("2024-03-07 Rechnung Strom"));
    EXPECT_TRUE(fs::exists(einstellungen::datenordner() / "gedaechtnis.json"));

    ASSERT_EQ(zeilen.size(), 1u);
    const auto* stand = std::get_if<Umbenannt>(&zeilen[0].stand);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->neuer_pfad, neu);
    EXPECT_EQ(stand->hinweis, "");
    EXPECT_FALSE(zeilen[0].uebernehmen);
    // The row keeps the path it was created with; the new one is found only in its state.
    EXPECT_EQ(zeilen[0].pfad, pfad);
    EXPECT_EQ(zeilen[0].ergebnis, ergebnis("2024-03-07 Rechnung Strom"));

    const auto verlauf = werkbank::verlaufzeilen();
    ASSERT_EQ(verlauf.size(), 1u);
    // Only the text from position 19 on is compared. The entry names the old file with its full
    // path, but the new one by file name alone.
    EXPECT_EQ(verlauf[0].substr(19), "  UMBENANNT  " + pfad.string() + "  \u2192  2024-03-07 Rechnung Strom.pdf");
    EXPECT_EQ(*kanal.job.ergebnis, "1 umbenannt, 0 Fehler");
    EXPECT_EQ(kanal.job.gesamt, 1u);
    EXPECT_EQ(kanal.job.erledigt, 1u);
    EXPECT_TRUE(kanal.job.protokoll.empty());
}

TEST_F(UebernahmeTest, UmbenennungenSindVorDerZusammenfassungAufDerPlatte) {
    // A rename survives a power cut only once its folder is synced: once, after the renames, and
    // before the summary tells the user they are done.
    const fs::path unter = ordner / "Unter";
    fs::create_directories(unter);
    // Has to exist before the job starts so that it sees the syncs, and takes the channel so that
    // it can tell which of them came before the summary.
    testhilfe::Ordnersyncs syncs(kanal);
    // Three renames in two folders: syncing per rename would count 2 for the outer folder, where
    // exactly 1 is expected.
    wende_an({bereit(datei("a.pdf"), "A"), bereit(datei("b.pdf"), "B"), bereit(datei("Unter/c.pdf"), "C")}, false);
    EXPECT_EQ(*kanal.job.ergebnis, "3 umbenannt, 0 Fehler");
    EXPECT_EQ(syncs.wie_oft(ordner.pfad), 1u);
    EXPECT_EQ(syncs.wie_oft(unter), 1u);
    // Counting is not enough, as a sync made too early would also count once. The new name must
    // already be in the folder at the time of the sync.
    EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(ordner.pfad, "A.pdf"));
    EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(ordner.pfad, "B.pdf"));
    EXPECT_TRUE(syncs.vor_der_zusammenfassung_mit(unter, "C.pdf"));
}

TEST_F(UebernahmeTest, ZeitDieNichtHaftetIstEineWarnung) {
    // Some FUSE mounts take the call that sets a file's times and keep another: the keywords are
    // written all the same, and a warning says the time was lost.
    const fs::path pfad = datei("scan0001.pdf", testhilfe::einfaches_pdf({"Jahresabrechnung"}));
    // A time far in the past differs clearly from the one the file gets when it is rewritten, so
    // the loss can be noticed.
    testhilfe::setze_geaendert(pfad, {1'600'000'000, 0});
    // The lost time does not count as an error in the summary, and the warning is titled with the
    // new file name.
    EXPECT_EQ(warnungen_unter({.zeiten_verschlucken = true}, {bereit(pfad, "2024-03-07 Rechnung Strom")}),
              "1 umbenannt, 0 Fehler\n2024-03-07 Rechnung Strom.pdf: \u00c4nderungszeit nicht erhalten: das "
              "Dateisystem hat sie nicht \u00fcbernommen\n");
    EXPECT_EQ(werkbank::pdfinfo(ordner / "2024-03-07 Rechnung Strom.pdf", "Keywords"), "Strom; Gas");
}

TEST_F(UebernahmeTest, SchlagwoerterBehaltenErweiterteAttribute) {
    // The desktop keeps its tags and ratings in user attributes, and who may read the file in its
    // access control list: the keyword writing keeps both. Where the side file takes none, the
    // keywords are written all the same, and a warning names what was lost.
    if (const std::string fehlt = testhilfe::benutzerattribute_fehlen(ordner.pfad); !fehlt.empty()) GTEST_SKIP() << fehlt;
    // Access lists are probed separately, because a file system may offer user attributes without
    // them; the expected warning further down then names one attribute less.
    const bool mit_liste = testhilfe::zugriffslisten_fehlen(ordner.pfad).empty();
    const auto lege_an = [&](const std::string& name, bool mit_bewertung) {
        const fs::path pfad = datei(name, testhilfe::einfaches_pdf({"Jahresabrechnung"}));
        testhilfe::setze_attribut(pfad, "user.xdg.tags", "Steuer,Strom");
        // Only the first file gets a rating. The second keeps a single user attribute, so the
        // expected warning stays short.
        if (mit_bewertung) testhilfe::setze_attribut(pfad, "user.baloo.rating", "8");
        if (mit_liste)
            testhilfe::setze_attribut(pfad, "system.posix_acl_access", testhilfe::zugriffsliste_mit_leser(4242));
        return pfad;
    };
    const fs::path pfad = lege_an("scan0001.pdf", true);
    // Attributes and permissions must be read before the job runs, since the old path is gone
    // afterwards.
    const auto vorher = testhilfe::attribute(pfad);
    const auto rechte = fs::status(pfad).permissions();
    wende_an({bereit(pfad, "2024-03-07 Rechnung Strom")});
    const fs::path neu = ordner / "2024-03-07 Rechnung Strom.pdf";
    EXPECT_EQ(werkbank::pdfinfo(neu, "Keywords"), "Strom; Gas");
    EXPECT_EQ(testhilfe::attribute(neu), vorher);
    // With an access list, the group bits of the mode show the list's mask, so the permissions are
    // compared as well as the attributes.
    EXPECT_EQ(fs::status(neu).permissions(), rechte);
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());

    const fs::path zweite = lege_an("scan0002.pdf", false);
    EXPECT_EQ(warnungen_unter({.attribute_verweigern = true}, {bereit(zweite, "2024-03-08 Rechnung Gas")}),
              std::string("1 umbenannt, 0 Fehler\n2024-03-08 Rechnung Gas.pdf: Erweiterte Attribute nicht "
                          "erhalten: user.xdg.tags") +
                  (mit_liste ? ", system.posix_acl_access" : "") + "\n");
    EXPECT_EQ(werkbank::pdfinfo(ordner / "2024-03-08 Rechnung Gas.pdf", "Keywords"), "Strom; Gas");
}

// The wish equals the current name, so the file stays where it is, yet the row goes the whole way:
// keywords are written, the log gets an entry and the summary counts it.
TEST_F(UebernahmeTest, UnveraenderterNameZaehltAlsUmbenannt) {
    const fs::path pfad = datei("Brief.pdf", testhilfe::einfaches_pdf({"Brief"}));
    const auto zeilen = wende_an({bereit(pfad, "Brief")});
    const auto* stand = std::get_if<Umbenannt>(&zeilen[0].stand);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->neuer_pfad, pfad);
    EXPECT_EQ(werkbank::pdfinfo(pfad, "Keywords"), "Strom; Gas");
    EXPECT_EQ(werkbank::verlaufzeilen().at(0).substr(19), "  UMBENANNT  " + pfad.string() + "  \u2192  Brief.pdf");
    EXPECT_EQ(*kanal.job.ergebnis, "1 umbenannt, 0 Fehler");
}

TEST_F(UebernahmeTest, OhneSchlagwortSchreibenUndBeiNichtPdfsBleibtDerInhalt) {
    const std::string pdf = testhilfe::einfaches_pdf({"Brief"});
    const fs::path a = datei("a.pdf", pdf);
    testhilfe::schreibe_docx(ordner / "b.docx", "<w:p><w:r><w:t>Brief</w:t></w:r></w:p>");
    const std::string docx = lies_datei(ordner / "b.docx");
    const fs::path c = datei("c.png", "\x89PNG\r\n\x1a\nBild");

    // Two runs separate two reasons for leaving content alone: here a PDF with keyword writing
    // switched off, then files that are no PDFs with it switched on.
    wende_an({bereit(a, "A")}, false);
    // Equal bytes mean that the analysis result was not embedded either, not just that the
    // keywords are missing.
    EXPECT_EQ(lies_datei(ordner / "A.pdf"), pdf);
    wende_an({bereit(ordner / "b.docx", "B"), bereit(c, "C")}, true);
    EXPECT_EQ(lies_datei(ordner / "B.docx"), docx);
    EXPECT_EQ(lies_datei(ordner / "C.png"), "\x89PNG\r\n\x1a\nBild");
    // Their results are still kept under their content.
    EXPECT_EQ(analyse::suche_ergebnis(*dateien::md5_datei(ordner / "B.docx")), ergebnis("B"));
}

TEST_F(UebernahmeTest, VerschluesseltePdfWirdUmbenanntMitHinweis) {
    testhilfe::PdfOptionen o;
    o.besitzer_passwort = "geheim";
    const std::string bytes = testhilfe::baue_pdf(o);
    for (const bool englisch : {false, true}) {
        einstellungen::ENGLISCH = englisch;
        testhilfe::TempOrdner hier;
        schreibe_datei(hier / "scan.pdf", bytes);
        // A channel of its own for each language, so the summary and the log checked below belong
        // to this pass alone.
        werkbank::Kanal k;
        auto l = liste({bereit(hier / "scan.pdf", "Verschluesselt")});
        uebernehme_vorschlaege(k.an, abbrechen, l, true);
        const auto zeilen = werkbank::zeilen(l);
        const auto* stand = std::get_if<Umbenannt>(&zeilen[0].stand);
        ASSERT_NE(stand, nullptr);
        EXPECT_EQ(stand->neuer_pfad, hier / "Verschluesselt.pdf");
        // Only the frame of the hint is fixed, the opening words and the closing bracket; the
        // reason between them is left open.
        EXPECT_TRUE(stand->hinweis.starts_with(englisch ? "(keywords not written: " : "(Schlagw\u00f6rter nicht geschrieben: "))
            << stand->hinweis;
        EXPECT_TRUE(stand->hinweis.ends_with(")")) << stand->hinweis;
        EXPECT_EQ(lies_datei(hier / "Verschluesselt.pdf"), bytes);
        EXPECT_EQ(*k.hole().ergebnis, englisch ? "1 renamed, 0 errors" : "1 umbenannt, 0 Fehler");
        // The hint belongs to the row alone: the file was renamed, so the log stays empty and the
        // summary shows no error.
        EXPECT_TRUE(k.job.protokoll.empty());
        EXPECT_EQ(werkbank::namen_in(hier.pfad), std::vector<std::string>{"Verschluesselt.pdf"});
        // The unchanged content is still the key a later analysis looks up.
        EXPECT_EQ(analyse::suche_ergebnis(*dateien::md5_datei(hier / "Verschluesselt.pdf")), ergebnis("Verschluesselt"));
    }
}

TEST_F(UebernahmeTest, GrossGeschriebenePdfEndungBekommtSchlagwoerter) {
    // Both ways an ending can go must still be recognised as PDF: rewritten in lower case with a
    // new name, and kept in capitals with an unchanged one.
    const struct {
        const char* datei;
        const char* name;
        const char* danach;
    } faelle[] = {
        {"scan.PDF", "Neu", "Neu.pdf"},
        {"Brief.PDF", "Brief", "Brief.PDF"},
    };
    for (const auto& fall : faelle) {
        testhilfe::TempOrdner hier;
        schreibe_datei(hier / fall.datei, testhilfe::einfaches_pdf({"Brief"}));
        werkbank::Kanal k;
        auto l = liste({bereit(hier / fall.datei, fall.name)});
        uebernehme_vorschlaege(k.an, abbrechen, l, true);
        const auto zeilen = werkbank::zeilen(l);
        const auto* stand = std::get_if<Umbenannt>(&zeilen[0].stand);
        ASSERT_NE(stand, nullptr) << fall.datei;
        EXPECT_EQ(stand->neuer_pfad, hier / fall.danach);
        EXPECT_EQ(stand->hinweis, "");
        EXPECT_EQ(werkbank::pdfinfo(hier / fall.danach, "Keywords"), "Strom; Gas") << fall.datei;
        EXPECT_EQ(werkbank::namen_in(hier.pfad), std::vector<std::string>{fall.danach});
    }
}

TEST_F(UebernahmeTest, FehlertexteAufEnglisch) {
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(benenne_um({"nur-name.pdf", "Neu", {}, "", 0, std::nullopt}).fehler(), "No folder");
    EXPECT_EQ(benenne_um({ordner / "fort.pdf", "Neu", {}, "", 0, std::nullopt}).fehler(),
              "Renaming failed: No such file or directory (os error 2)");
}

TEST_F(UebernahmeTest, FehlerGehoerenZurZeileUndInsProtokoll) {
    for (const bool englisch : {false, true}) {
        einstellungen::ENGLISCH = englisch;
        testhilfe::TempOrdner hier;
        schreibe_datei(hier / "eins.pdf", "1");
        schreibe_datei(hier / "zwei.pdf", "2");
        werkbank::Kanal k;
        // The failing row comes first, so the second one shows that an error does not stop the
        // job.
        auto l = liste({bereit(hier / "eins.pdf", ""), bereit(hier / "zwei.pdf", "Zwei")});
        uebernehme_vorschlaege(k.an, abbrechen, l, true);
        const auto zeilen = werkbank::zeilen(l);
        const auto* fehler = std::get_if<NichtUmbenannt>(&zeilen[0].stand);
        ASSERT_NE(fehler, nullptr);
        EXPECT_EQ(fehler->grund, englisch ? "Empty name" : "Leerer Name");
        // The tick is cleared after a failure just as after a success.
        EXPECT_FALSE(zeilen[0].uebernehmen);
        EXPECT_TRUE(std::holds_alternative<Umbenannt>(zeilen[1].stand));
        k.hole();
        EXPECT_EQ(*k.job.ergebnis, englisch ? "1 renamed, 1 errors" : "1 umbenannt, 1 Fehler");
        EXPECT_EQ(k.job.ausgang, job::Ausgang::Warnung);
        ASSERT_EQ(k.job.protokoll.size(), 1u);
        // The log line carries the old file name, as there is no new one, and the same reason that
        // the row shows.
        EXPECT_EQ(k.job.protokoll[0], (job::Protokollzeile{"eins.pdf", fehler->grund, job::ProtokollArt::Fehler}));
        EXPECT_EQ(lies_datei(hier / "eins.pdf"), "1");
    }
}

TEST_F(UebernahmeTest, AbbruchVorDemStartLaesstAllesStehen) {
    const fs::path a = datei("a.pdf", "a");
    // Set before the job starts, so not even the first row may be touched.
    abbrechen = true;
    const auto zeilen = wende_an({bereit(a, "A"), bereit(datei("b.pdf", "b"), "B")});
    for (const auto& z : zeilen) {
        // Rows that were not reached stay ready and ticked, so they can be applied later without
        // another analysis.
        EXPECT_TRUE(std::holds_alternative<Bereit>(z.stand));
        EXPECT_TRUE(z.uebernehmen);
    }
    EXPECT_EQ(werkbank::namen_in(ordner.pfad), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    // The total is reported even though nothing gets done; only the count of finished rows stays
    // at 0.
    EXPECT_EQ(kanal.job.gesamt, 2u);
    EXPECT_EQ(kanal.job.erledigt, 0u);
    EXPECT_EQ(*kanal.job.ergebnis, "0 umbenannt, 0 Fehler");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Warnung);  // cancelled: nothing done is no success
    EXPECT_TRUE(werkbank::verlaufzeilen().empty());
}

TEST_F(UebernahmeTest, AlleFehlgeschlagenIstKeinErfolg) {
    // Two different failures, a missing file and an empty name. With no success at all the job
    // ends as failed, whereas one success among the errors makes it a warning, as tested above.
    wende_an({bereit(ordner / "fort.pdf", "A"), bereit(datei("b.pdf"), "")});
    EXPECT_EQ(*kanal.job.ergebnis, "0 umbenannt, 2 Fehler");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Fehlschlag);
}

TEST_F(UebernahmeTest, KeineArbeitKeineFehler) {
    // Nothing to do is a success, unlike the cancelled run above, which has the same summary text
    // but ends as a warning.
    wende_an({});
    EXPECT_EQ(kanal.job.gesamt, 0u);
    EXPECT_EQ(*kanal.job.ergebnis, "0 umbenannt, 0 Fehler");
    EXPECT_EQ(kanal.job.ausgang, job::Ausgang::Erfolg);
}

TEST(ZeileFinden, NurDieZeileDesselbenDokuments) {
    // The index is only a first guess and the path decides: a wrong or too large index still leads
    // to the right row. The result points into this vector, so the addresses can be compared as
    // long as the vector does not change.
    std::vector<Vorschlag> zeilen{neuer_vorschlag("/a/x.pdf"), neuer_vorschlag("/a/y.pdf")};
    EXPECT_EQ(finde_zeile(zeilen, 1, "/a/y.pdf"), &zeilen[1]);
    EXPECT_EQ(finde_zeile(zeilen, 1, "/a//y.pdf"), &zeilen[1]);  // compared by components
    EXPECT_EQ(finde_zeile(zeilen, 0, "/a/y.pdf"), &zeilen[1]);  // reordered
    EXPECT_EQ(finde_zeile(zeilen, 5, "/a/x.pdf"), &zeilen[0]);  // shorter list
    EXPECT_EQ(finde_zeile(zeilen, 0, "/a/z.pdf"), nullptr);     // removed
    // Upper and lower case count as different, so X.pdf is not taken for the row of x.pdf.
    EXPECT_EQ(finde_zeile(zeilen, 0, "/a/X.pdf"), nullptr);
}
