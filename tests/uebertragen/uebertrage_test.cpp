// The transfer run: what it renames and appends, the rows of its log, the journal and memory that
// follow the names, and every refusal, which leaves the file and the log as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "archiv/journal.h"
#include "dateien/deskriptor.h"
#include "dateien/md5.h"
#include "gemein/haltepunkt.h"
#include "hilfe/absturz.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "hilfe/attribute.h"
#include "hilfe/rechte.h"
#include "tags/nebendatei.h"
#include "werkstatt.h"

namespace {

namespace fs = std::filesystem;
using namespace uebertragen;
using archivpaar::Archivpaar;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

struct Uebertragen : werkstatt::Werkstatt {
    // The warning lines of the work, sorted, run in a child under the plan: where no time sticks,
    // or no attribute can be set.
    std::string warnungen_unter(const testhilfe::Absturzplan& plan, const std::function<void()>& arbeit) {
        const fs::path text = daten / "warnungen.txt";
        const auto lauf = testhilfe::fuehre_im_kind_aus(
            [&] {
                arbeit();
                std::set<std::string> zeilen;
                for (const auto& z : kanal.zeilen(job::ProtokollArt::Warnung)) zeilen.insert(z.titel + ": " + z.detail);
                std::string alle;
                for (const auto& z : zeilen) alle += z + "\n";
                schreibe_datei(text, alle);
            },
            plan);
        EXPECT_EQ(lauf.status, 0);
        return lies_datei(text);
    }
};

std::string md5(const std::string& bytes) { return dateien::md5_text(bytes); }

}  // namespace

TEST_F(Uebertragen, BenenntUmHaengtAnUndProtokolliert) {
    const std::string pdf = testhilfe::einfaches_pdf({"Strom"});
    const std::string kopie = pdf_mit_nachtrag(pdf);
    a.paar("Post/scan1.PDF", pdf, "Finanzen/2024-03-07 Rechnung Strom.pdf", kopie);
    a.paar("Post/notiz \"A\".txt", "Notiz", "Sonstiges/Notiz.txt");
    archivpaar::setze_zeit_ns(a.alt / "Post/scan1.PDF", 1'600'000'000'111'222'333LL);
    const auto v = pruefe_jetzt();
    const auto u = uebertrage_jetzt(v);

    EXPECT_EQ(u.umbenannt, 2u);
    EXPECT_EQ(u.mit_schlagwoertern, 1u);
    EXPECT_EQ(u.fehler, 0u);
    EXPECT_EQ(u.ausgelassen, 0u);
    const fs::path brief = a.alt / "Post/2024-03-07 Rechnung Strom.pdf";
    EXPECT_EQ(werkstatt::inhalt(a.alt), (std::map<std::string, std::string>{
                                            {"Post/2024-03-07 Rechnung Strom.pdf", kopie}, {"Post/Notiz.txt", "Notiz"}}));
    EXPECT_EQ(archivpaar::zeit_ns(brief), 1'600'000'000'111'222'333LL);

    // The log: byte-order mark and header, then one row per change in the order they happened.
    const std::string text = lies_datei(u.protokoll);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFVorher;Nachher;Alte Gr\u00f6\u00dfe;Alte Pr\u00fcfsumme;Inhalt erg\u00e4nzt;"
                                 "Gr\u00f6\u00dfe nachher;Pr\u00fcfsumme nachher\n"));
    auto z = zeilen(u.protokoll);
    std::sort(z.begin(), z.end());
    const std::string alt = a.alt.string();
    EXPECT_EQ(z, (std::vector<std::string>{
                     fmt::format("\"{0}/Post/notiz \"\"A\"\".txt\";\"{0}/Post/Notiz.txt\";5;{1};nein;5;{1}", alt, md5("Notiz")),
                     fmt::format("\"{0}/Post/scan1.PDF\";\"{0}/Post/2024-03-07 Rechnung Strom.pdf\";{1};{2};ja;{3};{4}", alt,
                                 pdf.size(), md5(pdf), kopie.size(), md5(kopie)),
                 }));
    EXPECT_EQ(u.protokoll.parent_path(), daten / "uebertragungen");

    // Activity log, job lines and progress.
    const auto verlauf = verlaufzeilen();
    ASSERT_EQ(verlauf.size(), 2u);
    EXPECT_EQ(verlauf[0], fmt::format("\u00dcBERTRAGEN  {} \u2192 {} (Protokoll {})", a.neu.string(), alt, u.protokoll.string()));
    EXPECT_EQ(verlauf[1], "\u00dcBERTRAGEN fertig: 2 umbenannt, 1 mit Schlagw\u00f6rtern, 0 Fehler");
    const auto ok = kanal.zeilen(job::ProtokollArt::Ok);
    ASSERT_EQ(ok.size(), 2u);
    for (const auto& zeile : ok) {
        if (zeile.titel == "Post/scan1.PDF") {
            EXPECT_EQ(zeile.detail, "\u2192 2024-03-07 Rechnung Strom.pdf  + Schlagw\u00f6rter");
        }
        else EXPECT_EQ(zeile.detail, "\u2192 Notiz.txt");
    }
    EXPECT_EQ(kanal.job.gesamt, 2u);
    EXPECT_EQ(kanal.job.erledigt, 2u);
}

TEST_F(Uebertragen, AuswahlNachStatusZielUndSchlagwortoption) {
    // The preview is built by hand and none of these files exists, so this tests the selection by
    // status, names and option alone.
    Vorschau v{a.alt, a.neu, {}};
    const auto paar = [&](const char* original, const char* ziel, PaarStatus status) {
        Paar p;
        p.original = a.alt / original;
        p.ziel = a.alt / ziel;
        p.status = status;
        v.paare.push_back(p);
    };
    paar("a.txt", "A.txt", PaarStatus::WirdUmbenannt);           // case alone is a change
    paar("b.txt", "b.txt", PaarStatus::WirdUmbenannt);
    paar("c.pdf", "C.pdf", PaarStatus::MitSchlagwoertern);
    paar("d.pdf", "d.pdf", PaarStatus::MitSchlagwoertern);       // content only: needs the option
    paar("e.txt", "E.txt", PaarStatus::SchonErledigt);
    paar("f.txt", "F.txt", PaarStatus::InhaltWeichtAb);
    paar("g.txt", "G.txt", PaarStatus::OriginalNichtGefunden);
    paar("h.txt", "H.txt", PaarStatus::KopieFehlt);
    // Joins the chosen names into one string, each followed by a space, which checks choice and
    // order in one comparison.
    const auto namen = [](const std::vector<Paar>& auswahl) {
        std::string s;
        for (const auto& p : auswahl) s += p.original.filename().string() + " ";
        return s;
    };
    // b.txt is missing in both lists because its name is already right and it has no content to
    // take over. d.pdf has the right name too, but new content, so it is in the list with the
    // option and out of it without.
    EXPECT_EQ(namen(waehle_aus(v, true)), "a.txt c.pdf d.pdf ");
    EXPECT_EQ(namen(waehle_aus(v, false)), "a.txt c.pdf ");
}

TEST_F(Uebertragen, OhneSchlagwortoptionNurUmbenanntUndNurInhaltNurMitIhr) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    const auto v = pruefe_jetzt();
    const std::string original = lies_datei(a.alt / "Post/scan.pdf");
    auto u = uebertrage_jetzt(v, false);
    EXPECT_EQ(u.umbenannt, 1u);
    EXPECT_EQ(u.mit_schlagwoertern, 0u);
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief.pdf"), original);
    ASSERT_EQ(zeilen(u.protokoll).size(), 1u);
    EXPECT_TRUE(zeilen(u.protokoll)[0].ends_with(fmt::format(";{0};{1};nein;{0};{1}", original.size(), md5(original))));

    // With the option, the pairs whose names are right already only get their content: the one named
    // from the start and the one the first run renamed.
    const auto v2 = pruefe_jetzt();
    u = uebertrage_jetzt(v2, true);
    EXPECT_EQ(u.umbenannt, 2u);
    EXPECT_EQ(u.mit_schlagwoertern, 2u);
    EXPECT_EQ(lies_datei(a.alt / "Post/Schon.pdf"), lies_datei(a.neu / "Neu/Schon.pdf"));
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief.pdf"), lies_datei(a.neu / "Neu/Brief.pdf"));
    bool nur_inhalt = false;
    for (const auto& z : zeilen(u.protokoll)) {
        const auto f = csv_felder(z);
        if (f[0] == (a.alt / "Post/Schon.pdf").string()) nur_inhalt = f[1] == f[0] && f[4] == "ja";
    }
    EXPECT_TRUE(nur_inhalt);
}

TEST_F(Uebertragen, AbweisungenLassenDateiUndProtokollUnberuehrt) {
    // Each case has a name for the failure output, a disturbance applied between check and run,
    // and the exact error line expected. An empty message marks a case in which the run must
    // succeed.
    const struct {
        const char* name;
        std::function<void(Archivpaar&, const Paar&)> stoere;
        std::string meldung;
    } faelle[] = {
        {"gleiche Groesse, andere Nanosekunde",
         [](Archivpaar&, const Paar& p) { archivpaar::setze_zeit_ns(p.original, archivpaar::zeit_ns(p.original) + 1); },
         "Original wurde seit der Pr\u00fcfung ver\u00e4ndert \u2013 \u00fcbersprungen"},
        {"eine Sekunde spaeter",
         [](Archivpaar&, const Paar& p) { archivpaar::setze_zeit_ns(p.original, archivpaar::zeit_ns(p.original) + 1'000'000'000); },
         "Original wurde seit der Pr\u00fcfung ver\u00e4ndert \u2013 \u00fcbersprungen"},
        {"ersetzt durch eine gleiche Datei",
         [](Archivpaar&, const Paar& p) {
             // The replacement gets the same bytes, size and modification time as the original, so
             // none of these gives the exchange away. The refusal has to rest on the file no
             // longer being the one that was checked.
             const long long zeit = archivpaar::zeit_ns(p.original);
             const fs::path ersatz = p.original.string() + ".neu";
             schreibe_datei(ersatz, "Inhalt");
             archivpaar::setze_zeit_ns(ersatz, zeit);
             // Renaming onto an existing path replaces it, so the original's name now leads to a
             // different file.
             fs::rename(ersatz, p.original);
         },
         "Original wurde seit der Pr\u00fcfung ver\u00e4ndert \u2013 \u00fcbersprungen"},
        {"weg", [](Archivpaar&, const Paar& p) { fs::remove(p.original); },
         "Original weg: No such file or directory (os error 2)"},
        {"Ziel inzwischen vergeben", [](Archivpaar&, const Paar& p) { schreibe_datei(p.ziel, "fremd"); },
         "Brief.txt gibt es schon \u2013 \u00fcbersprungen"},
        {"Ziel in anderer Schreibung vergeben", [](Archivpaar&, const Paar& p) { schreibe_datei(p.ziel.parent_path() / "BRIEF.txt", "fremd"); },
         ""},  // another file on a case-sensitive file system: no conflict
        {"Original durch Verweis ersetzt",
         [](Archivpaar& a, const Paar& p) {
             // The moved file keeps its content and time, and following the link still ends at a
             // regular file. The run must therefore look at the link itself.
             fs::rename(p.original, a.wurzel / "woanders.txt");
             fs::create_symlink(a.wurzel / "woanders.txt", p.original);
         },
         "Original ist keine gew\u00f6hnliche Datei \u2013 \u00fcbersprungen"},
    };
    for (const auto& f : faelle) {
        // Each case gets a fresh archive pair, so one disturbance cannot affect the next. The data
        // folder is shared by the cases, which is why the log is read through the path in `u` and
        // not looked up in the folder.
        Archivpaar b;
        b.paar("Post/scan.txt", "Inhalt", "Neu/Brief.txt");
        b.schreibe_bericht();
        auto v = pruefe(b.alt, b.neu, kanal.an, abbrechen);
        ASSERT_TRUE(v);
        // Refers into the preview `v`, so the disturbance works with the same paths that the run
        // will use.
        const Paar& p = v->paare.at(0);
        ASSERT_EQ(p.ziel, b.alt / "Post/Brief.txt");
        f.stoere(b, p);
        // Taken after the disturbance, so the later comparison shows what the run did and not what
        // the test did.
        const auto vorher = werkstatt::inhalt(b.alt);
        // Lines of earlier cases must go, because exactly one error line is expected below.
        kanal.job.protokoll.clear();
        auto u = uebertrage(*v, true, kanal.an, abbrechen);
        ASSERT_TRUE(u);
        if (f.meldung.empty()) {
            EXPECT_EQ(u->umbenannt, 1u) << f.name;
            continue;
        }
        EXPECT_EQ(u->fehler, 1u) << f.name;
        // A refused pair leaves the folder's files and bytes as they were, and no row may stay in
        // the log, since the undo would take it for a change that happened.
        EXPECT_EQ(werkstatt::inhalt(b.alt), vorher) << f.name;
        EXPECT_TRUE(zeilen(u->protokoll).empty()) << f.name;
        const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
        ASSERT_EQ(fehler.size(), 1u) << f.name;
        EXPECT_EQ(fehler[0].titel, "scan.txt") << f.name;
        EXPECT_EQ(fehler[0].detail, f.meldung) << f.name;
    }
}

// The check offers none of these (Pruefen.WasDerLaufAblehntWirdNichtAngeboten); the run refuses
// them also in a preview that offers them, made before a folder became a link or by hand.
void biete_an(Vorschau& v, const std::string& original, const fs::path& ziel) {
    for (Paar& p : v.paare)
        if (p.original.filename() == original) {
            p.status = PaarStatus::WirdUmbenannt;
            p.ziel = p.original.parent_path() / ziel;
        }
}

TEST_F(Uebertragen, NurDateienImAltenArchivWerdenVeraendert) {
    // After the check, a folder of the old archive moved out of it, a link to it in its place.
    schreibe_datei(a.alt / "Verweis/scan.txt", "Inhalt");
    schreibe_datei(a.neu / "Neu/Brief.txt", "Inhalt");
    a.zeile("Neu/Brief.txt", "Verweis/scan.txt");
    a.paar("da.txt", "da", "Neu/Da.txt");
    // A path with a line break cannot stand in the log (the original was found by its name).
    schreibe_datei(a.alt / "Zeilen\numbruch/brief.txt", "Z");
    schreibe_datei(a.neu / "Neu/Zeile.txt", "Z");
    a.zeile("Neu/Zeile.txt", "brief.txt");
    auto v = pruefe_jetzt();
    fs::rename(a.alt / "Verweis", a.wurzel / "Draussen");
    fs::create_symlink(a.wurzel / "Draussen", a.alt / "Verweis");
    biete_an(v, "brief.txt", "Zeile.txt");
    const auto u = uebertrage_jetzt(v);
    EXPECT_EQ(u.umbenannt, 1u);
    EXPECT_EQ(u.fehler, 2u);
    EXPECT_TRUE(fs::exists(a.wurzel / "Draussen/scan.txt"));
    EXPECT_TRUE(fs::exists(a.alt / "Zeilen\numbruch/brief.txt"));
    std::map<std::string, std::string> meldungen;
    for (const auto& z : kanal.zeilen(job::ProtokollArt::Fehler)) meldungen[z.titel] = z.detail;
    EXPECT_EQ(meldungen["scan.txt"], "Liegt au\u00dferhalb des alten Archivs \u2013 \u00fcbersprungen");
    EXPECT_EQ(meldungen["brief.txt"], "Pfad mit Zeilenumbruch \u2013 \u00fcbersprungen");
    EXPECT_EQ(zeilen(u.protokoll).size(), 1u);
}

TEST_F(Uebertragen, PfadOhneGueltigesUtf8WirdNichtUmbenannt) {
    // Names from old Windows disks in Latin-1: the report and the log hold them only as text, with
    // U+FFFD in place of the byte, so the undo could not give such a name back.
    schreibe_datei(a.alt / "Post/Rechn\xfcng.txt", "R");
    schreibe_datei(a.neu / "Neu/Rechnung.txt", "R");
    a.zeile("Neu/Rechnung.txt", "Post/Rechn\uFFFDng.txt");
    schreibe_datei(a.alt / "B\xfcro/brief.txt", "B");
    schreibe_datei(a.neu / "Neu/Brief.txt", "B");
    a.zeile("Neu/Brief.txt", "B\uFFFDro/brief.txt");
    a.paar("da.txt", "da", "Neu/Da.txt");
    const auto vorher = werkstatt::inhalt(a.alt);
    auto v = pruefe_jetzt();
    biete_an(v, "Rechn\xfcng.txt", "Rechnung.txt");
    biete_an(v, "brief.txt", "Brief.txt");
    const auto u = uebertrage_jetzt(v);
    EXPECT_EQ(u.umbenannt, 1u);
    EXPECT_EQ(u.fehler, 2u);
    EXPECT_TRUE(fs::exists(a.alt / "Post/Rechn\xfcng.txt"));
    EXPECT_TRUE(fs::exists(a.alt / "B\xfcro/brief.txt"));
    const auto fehler = kanal.zeilen(job::ProtokollArt::Fehler);
    ASSERT_EQ(fehler.size(), 2u);
    for (const auto& z : fehler)
        EXPECT_EQ(z.detail, "Pfad ist kein g\u00fcltiger Text (UTF-8) \u2013 \u00fcbersprungen") << z.titel;
    EXPECT_EQ(zeilen(u.protokoll).size(), 1u);
    const auto r = gib_zurueck(u.protokoll);
    EXPECT_EQ(r.zurueck, 1u);
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
}

TEST_F(Uebertragen, KopieNichtMehrPassendLaesstNurUmbenannt) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    const auto v = pruefe_jetzt();
    const std::string original = lies_datei(a.alt / "Post/scan.pdf");
    schreibe_datei(a.neu / "Neu/Brief.pdf", "%PDF-1.4 ganz anders und laenger als das Original............................");
    const auto u = uebertrage_jetzt(v);
    EXPECT_EQ(u.umbenannt, 1u);
    EXPECT_EQ(u.mit_schlagwoertern, 0u);
    EXPECT_EQ(lies_datei(a.alt / "Post/Brief.pdf"), original);
    const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].titel, "Post/Brief.pdf");
    EXPECT_EQ(warnungen[0].detail, "umbenannt, Schlagw\u00f6rter nicht \u00fcbernommen: Kopie beginnt nicht mit dem "
                                   "Original \u2013 nichts ver\u00e4ndert");
    EXPECT_TRUE(zeilen(u.protokoll).at(0).ends_with(fmt::format(";{0};{1};nein;{0};{1}", original.size(), md5(original))));
}

TEST_F(Uebertragen, NurInhaltOhneErfolgIstEinFehler) {
    // Two PDFs whose names are right already, chosen only for their content: one's copy no longer
    // begins with the original, the other's side file name is taken by a foreign file. Nothing
    // happens to either, so neither may count as done.
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    pdf_paar("Post/Auch.pdf", "Neu/Auch.pdf", "Auch");
    const auto v = pruefe_jetzt();
    schreibe_datei(a.neu / "Neu/Schon.pdf", "%PDF-1.4 ein ganz anderer und viel laengerer Inhalt als das Original ........");
    schreibe_datei(a.alt / "Post/Auch.pdf.uebertrag", "fremd");
    const auto vorher = werkstatt::inhalt(a.alt);
    const auto u = uebertrage_jetzt(v);
    EXPECT_EQ(u.umbenannt, 0u);
    EXPECT_EQ(u.mit_schlagwoertern, 0u);
    EXPECT_EQ(u.fehler, 2u);
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Ok).empty());
    std::map<std::string, std::string> meldungen;
    for (const auto& z : kanal.zeilen(job::ProtokollArt::Fehler)) meldungen[z.titel] = z.detail;
    EXPECT_EQ(meldungen["Schon.pdf"], "Schlagw\u00f6rter nicht \u00fcbernommen: Kopie beginnt nicht mit dem Original "
                                      "\u2013 nichts ver\u00e4ndert");
    EXPECT_TRUE(meldungen["Auch.pdf"].starts_with("Schlagw\u00f6rter nicht \u00fcbernommen: schreiben: ")) << meldungen["Auch.pdf"];
    // Neither keeps a row, so the undo has nothing to report as given back.
    EXPECT_TRUE(zeilen(u.protokoll).empty());
    EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{0, 0, 0, 0}));
    EXPECT_EQ(werkstatt::inhalt(a.alt), vorher);
}

TEST_F(Uebertragen, NebendateiDieNichtWieGeschriebenZuruecklesbarIstAendertNichts) {
    // The side file is spoilt on disk between its write and its read-back.
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    const std::string original = lies_datei(a.alt / "Post/scan.pdf");
    const auto v = pruefe_jetzt();
    static fs::path nebendatei;
    nebendatei = a.alt / "Post/Brief.pdf.uebertrag";
    gemein::HALTEFUNKTION = [](std::string_view punkt) {
        if (punkt == "nebendatei_geschrieben") schreibe_datei(nebendatei, "verdorben");
    };
    const auto u = uebertrage_jetzt(v);
    gemein::HALTEFUNKTION = nullptr;
    EXPECT_EQ(u.umbenannt, 1u);
    EXPECT_EQ(u.mit_schlagwoertern, 0u);
    EXPECT_EQ(werkstatt::inhalt(a.alt), (std::map<std::string, std::string>{{"Post/Brief.pdf", original}}));
    EXPECT_EQ(kanal.zeilen(job::ProtokollArt::Warnung).at(0).detail,
              "umbenannt, Schlagw\u00f6rter nicht \u00fcbernommen: Nebendatei fehlerhaft \u2013 nichts ver\u00e4ndert");
    einstellungen::ENGLISCH = true;
    schreibe_datei(a.alt / "x.pdf", "%PDF-1.4 x");
    gemein::HALTEFUNKTION = [](std::string_view punkt) {
        if (punkt == "nebendatei_geschrieben") schreibe_datei(nebendatei, "verdorben");
    };
    nebendatei = a.alt / "x.pdf.uebertrag";
    const auto englisch = tags::ersetze_ueber_nebendatei(a.alt / "x.pdf", "%PDF-1.4 x und mehr", "%PDF-1.4 x", "pdf.uebertrag");
    gemein::HALTEFUNKTION = nullptr;
    EXPECT_EQ(englisch.fehler(), "Temporary file faulty \u2013 nothing changed");
}

TEST_F(Uebertragen, ResteAbgebrochenerLaeufeWerdenEntfernt) {
    // An earlier run stopped while it appended to Brief.pdf, an undo while it cut Schon.pdf back;
    // this run, without keywords, changes neither, yet their side files go. A foreign file of such a
    // name stays.
    const std::string pdf = testhilfe::einfaches_pdf({"Brief"});
    const std::string kopie = pdf_mit_nachtrag(pdf, "Brief");
    schreibe_datei(a.alt / "Post/Brief.pdf", pdf);
    schreibe_datei(a.neu / "Neu/Brief.pdf", kopie);
    a.zeile("Neu/Brief.pdf", "Post/scan.pdf");
    schreibe_datei(a.alt / "Post/Brief.pdf.uebertrag", kopie);
    a.paar("Post/Schon.pdf", kopie, "Neu/Schon.pdf");
    schreibe_datei(a.alt / "Post/Schon.pdf.zurueck", kopie.substr(0, pdf.size() / 2));
    a.paar("Post/Anders.pdf", pdf, "Neu/Anders.pdf");
    schreibe_datei(a.alt / "Post/Anders.pdf.uebertrag", "fremd");
    const auto v = pruefe_jetzt();
    const auto u = uebertrage_jetzt(v, false);
    EXPECT_EQ(u.umbenannt + u.fehler, 0u);
    EXPECT_EQ(werkstatt::inhalt(a.alt), (std::map<std::string, std::string>{{"Post/Brief.pdf", pdf},
                                                                            {"Post/Schon.pdf", kopie},
                                                                            {"Post/Anders.pdf", pdf},
                                                                            {"Post/Anders.pdf.uebertrag", "fremd"}}));
}

TEST_F(Uebertragen, JournalUndGedaechtnisFolgenDenNamen) {
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    a.paar("Post/notiz.txt", "Notiz", "Neu/Notiz neu.txt");
    // This file gets no journal entry below, and renaming it must not create one.
    a.paar("Post/ohne.txt", "Ohne", "Neu/Ohne neu.txt");
    const std::string original = lies_datei(a.alt / "Post/scan.pdf");
    {
        // The journal is saved in its own block before the run, which has to find it on disk.
        // Below it is loaded afresh, so the test sees what the run stored.
        archiv::Journal j = archiv::lade_journal(a.alt);
        archiv::trage_ein(j, {"Post/scan.pdf", original.size(), 1, md5(original), werkstatt::ergebnis("Brief"), std::nullopt});
        archiv::trage_ein(j, {"Post/notiz.txt", 5, 2, md5("Notiz"), std::nullopt, std::string("kaputt")});
        // An entry for a file that is in none of the pairs; the run must carry it over unchanged.
        archiv::trage_ein(j, {"Andere/bleibt.txt", 3, 3, "", std::nullopt, std::nullopt});
        ASSERT_TRUE(archiv::speichere_journal(j));
    }
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    EXPECT_EQ(u.umbenannt, 3u);

    const archiv::Journal j = archiv::lade_journal(a.alt);
    std::vector<std::string> schluessel;
    for (const auto& [k, e] : j.eintraege) schluessel.push_back(k);
    // Four files or entries are involved, but three keys are expected: two moved to their new
    // names, one untouched, none for "ohne.txt". The old keys must be gone, or the journal would
    // list files that no longer exist.
    EXPECT_EQ(schluessel, (std::vector<std::string>{"Andere/bleibt.txt", "Post/Brief.pdf", "Post/Notiz neu.txt"}));
    const std::string neu = lies_datei(a.alt / "Post/Brief.pdf");
    const archiv::Eintrag& brief = j.eintraege.at("Post/Brief.pdf");
    EXPECT_EQ(brief.rel, "Post/Brief.pdf");
    // The append made the file longer, so size and checksum must be those of the new bytes; with
    // the old ones the entry would no longer match its file.
    EXPECT_EQ(brief.groesse, neu.size());
    EXPECT_EQ(brief.md5, md5(neu));
    EXPECT_EQ(brief.geaendert, 1);  // its other fields stay
    EXPECT_EQ(brief.ergebnis, werkstatt::ergebnis("Brief"));
    const archiv::Eintrag& notiz = j.eintraege.at("Post/Notiz neu.txt");
    EXPECT_EQ(notiz.md5, md5("Notiz"));  // renamed only: the content, and so the key, is the same
    EXPECT_EQ(notiz.fehler, "kaputt");
    // The result is found again under the file's new content.
    EXPECT_EQ(analyse::suche_ergebnis(md5(neu)), werkstatt::ergebnis("Brief"));
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());
}

TEST_F(Uebertragen, NichtGespeichertesJournalIstEineWarnung) {
    a.paar("Post/notiz.txt", "Notiz", "Neu/Notiz neu.txt");
    const auto v = pruefe_jetzt();
    fs::create_directories(daten.pfad);
    // A plain file where a folder is needed makes creating the folder fail, whatever rights the
    // test runs with.
    schreibe_datei(daten / "archiv", "kein Ordner");  // the journal folder cannot be made
    const auto u = uebertrage_jetzt(v);
    // The file already has its new name when the journal is saved, so a failure there cannot undo
    // the success and is reported as a warning.
    EXPECT_EQ(u.umbenannt, 1u);
    const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].titel, "Journal");
    EXPECT_TRUE(warnungen[0].detail.starts_with("Analyse-Journal nicht gespeichert: ")) << warnungen[0].detail;
}

TEST_F(Uebertragen, OhneProtokollWirdNichtsVeraendert) {
    a.paar("Post/notiz.txt", "Notiz", "Neu/Notiz neu.txt");
    const auto v = pruefe_jetzt();
    schreibe_datei(daten / "uebertragungen", "kein Ordner");
    // Called directly, because `uebertrage_jetzt` would itself report the expected failure as a
    // test failure.
    auto u = uebertrage(v, true, kanal.an, abbrechen);
    ASSERT_FALSE(u);
    EXPECT_TRUE(u.fehler().starts_with("Protokollordner: ")) << u.fehler();
    EXPECT_TRUE(fs::exists(a.alt / "Post/notiz.txt"));
    // The run gives up before its first line in the activity log, so no start without an end is
    // left there.
    EXPECT_FALSE(fs::exists(daten / "verlauf.log"));
}

TEST_F(Uebertragen, MisslungeneProtokollzeileVerhindertDieAenderung) {
    // A child process whose files may not grow beyond the log's header: the row cannot be written.
    a.paar("Post/notiz.txt", "Notiz", "Neu/Notiz neu.txt");
    const auto v = pruefe_jetzt();
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit grenze{120, 120};
        ::setrlimit(RLIMIT_FSIZE, &grenze);
        testhilfe::Kanal k;
        std::atomic<bool> nie{false};
        auto u = uebertrage(v, true, k.an, nie);
        ::_exit(u && u->fehler == 1 && u->umbenannt == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(a.alt / "Post/notiz.txt"));
    const auto logs = protokolldateien(protokollordner());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(zeilen(logs[0]).empty());  // the part of the row that was written is cut off again
    EXPECT_TRUE(lies_datei(logs[0]).ends_with("Pr\u00fcfsumme nachher\n"));
}

namespace {

// A sync of the log that fails once when armed, and the items whose targets a foreign file takes
// while their row is being written, so that their rename fails and the row is taken back.
struct Protokollstoerung {
    static inline fs::path ordner;
    static inline std::atomic<bool> scharf{false};
    static inline std::atomic<int> zeilen{0};
    static inline int scharf_nach = 0;      // armed once this many rows stand
    static inline std::set<int> blockiert;  // rows whose target is taken before their rename

    static bool ist_protokoll(int fd) {
        std::error_code f;
        return fs::read_symlink(fmt::format("/proc/self/fd/{}", fd), f).parent_path() == ordner;
    }
    static int sync(int fd) { return ist_protokoll(fd) && scharf.exchange(false) ? EIO : 0; }
    static void punkt(std::string_view name) {
        if (name != "zeile") return;
        const int nummer = ++zeilen;
        if (blockiert.contains(nummer)) {
            const auto z = werkstatt::Werkstatt::zeilen(protokolldateien(ordner).at(0));
            schreibe_datei(csv_felder(z.back()).at(1), "fremd");
        }
        if (nummer == scharf_nach) scharf = true;
    }
    Protokollstoerung(int nach, std::set<int> gesperrt) {
        ordner = protokollordner();
        zeilen = 0;
        scharf_nach = nach;
        blockiert = std::move(gesperrt);
        dateien::SYNCSTOERUNG = &sync;
        gemein::HALTEFUNKTION = &punkt;
    }
    ~Protokollstoerung() {
        dateien::SYNCSTOERUNG = nullptr;
        gemein::HALTEFUNKTION = nullptr;
    }
};

}  // namespace

TEST_F(Uebertragen, MisslungenesSyncDesProtokollsHaeltDenLaufAn) {
    // One sync of the log fails: that of the second row, or that of the cut which takes back the
    // row of an item whose target was taken meanwhile. Not even the rows before are known to be on
    // disk then, nor where the next one would stand: no further item is taken, an error line names
    // the log, and the undo gives back every rename of the run.
    // Rows of different lengths, so that a cut to a length no longer true leaves part of a row or
    // NUL bytes before the next one.
    for (int i = 0; i < 8; ++i)
        a.paar(fmt::format("Post/d{}.txt", i), fmt::format("{}", i), fmt::format("Neu/N{}{}.txt", i, std::string(i, 'x')));
    const auto vorher = werkstatt::inhalt(a.alt);
    struct Fall {
        int scharf_nach;
        std::set<int> blockiert;  // the fourth would have been cut back to a length no longer true
    };
    for (const Fall& fall : {Fall{1, {}}, Fall{2, {2, 4}}}) {
        const auto v = pruefe_jetzt();
        Uebertragung u;
        {
            Protokollstoerung stoerung(fall.scharf_nach, fall.blockiert);
            u = uebertrage_jetzt(v, false);
        }
        EXPECT_EQ(u.umbenannt, 1u) << fall.scharf_nach;
        EXPECT_EQ(u.fehler, 7u) << fall.scharf_nach;
        EXPECT_EQ(u.ausgelassen, 0u) << fall.scharf_nach;
        EXPECT_EQ(zeilen(u.protokoll).size(), 1u) << fall.scharf_nach;
        EXPECT_EQ(lies_datei(u.protokoll).find('\0'), std::string::npos) << fall.scharf_nach;
        const job::Protokollzeile letzte = kanal.zeilen().back();
        EXPECT_EQ(letzte.art, job::ProtokollArt::Fehler);
        EXPECT_EQ(letzte.titel, "Protokoll");
        EXPECT_TRUE(letzte.detail.starts_with(u.protokoll.string() + " nicht mehr beschreibbar (Input/output error "
                                                                     "(os error 5)) \u2013 angehalten, "))
            << letzte.detail;
        EXPECT_TRUE(letzte.detail.ends_with(" von 8 Dateien nicht bearbeitet")) << letzte.detail;
        EXPECT_EQ(verlaufzeilen().back(), "\u00dcBERTRAGEN fertig: 1 umbenannt, 0 mit Schlagw\u00f6rtern, 7 Fehler");

        EXPECT_EQ(gib_zurueck(u.protokoll), (Rueckgabe{1, 0, 0, 0})) << fall.scharf_nach;
        auto jetzt = werkstatt::inhalt(a.alt);
        for (const auto& [name, bytes] : werkstatt::inhalt(a.alt))
            if (bytes == "fremd") {
                jetzt.erase(name);
                fs::remove(a.alt / name);
            }
        EXPECT_EQ(jetzt, vorher) << fall.scharf_nach;
        kanal.job.protokoll.clear();
    }
}

TEST_F(Uebertragen, AbbruchZaehltDieAusgelassenen) {
    for (int i = 0; i < 12; ++i) a.paar(fmt::format("d{:02}.txt", i), "x", fmt::format("N/Neu {:02}.txt", i));
    const auto v = pruefe_jetzt();
    // Cancelled after the third change.
    static std::atomic<bool>* flagge;
    // Both variables are static so that the lambda can use them without capturing anything. Static
    // values outlive the test, hence the assignments before each use.
    static std::atomic<int> schritte;
    flagge = &abbrechen;
    schritte = 0;
    gemein::HALTEFUNKTION = [](std::string_view schritt) {
        // The hook is called with the names of several possible steps, so it counts "umbenannt"
        // alone. The counter is atomic, which keeps the count right even if calls come from
        // different threads.
        if (schritt == "umbenannt" && ++schritte == 3) *flagge = true;
    };
    const auto u = uebertrage_jetzt(v);
    // The hook is global and has to be taken out again, or later tests would call it too.
    gemein::HALTEFUNKTION = nullptr;
    // Not exactly 3: pairs already under way when the flag is set may still be finished. With 4
    // renamed, for example, 8 must be reported as left out.
    EXPECT_GE(u.umbenannt, 3u);
    EXPECT_EQ(u.umbenannt + u.ausgelassen, 12u);
    EXPECT_GT(u.ausgelassen, 0u);
    EXPECT_EQ(zeilen(u.protokoll).size(), u.umbenannt);
    const auto warnungen = kanal.zeilen(job::ProtokollArt::Warnung);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_EQ(warnungen[0].detail, fmt::format("{} von 12 Dateien nicht bearbeitet", u.ausgelassen));
    std::size_t neu = 0;
    // The originals lie directly in the archive's root, so a renamed file's relative path begins
    // with "Neu ". This counts on disk what the result claims.
    for (const auto& [name, bytes] : werkstatt::inhalt(a.alt)) neu += name.starts_with("Neu ");
    EXPECT_EQ(neu, u.umbenannt);
    EXPECT_EQ(verlaufzeilen().back(), fmt::format("\u00dcBERTRAGEN fertig: {} umbenannt, 0 mit Schlagw\u00f6rtern, 0 Fehler", u.umbenannt));
}

TEST_F(Uebertragen, ZweiLaeufeZugleichAendernJedeDateiHoechstensEinmal) {
    // The same preview run twice at once (the transfer screen and the end of a creation): each file
    // is changed by one of them, the other reports it as failed, and both logs undo to the start.
    for (int i = 0; i < 6; ++i) {
        pdf_paar(fmt::format("Post/scan{}.pdf", i), fmt::format("Neu/Brief {}.pdf", i), fmt::format("Brief {}", i));
        a.paar(fmt::format("Post/notiz{}.txt", i), "Notiz", fmt::format("Neu/Notiz {}.txt", i));
    }
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    const auto vorher = werkstatt::inhalt(a.alt);
    const auto zeiten = werkstatt::zeiten(a.alt);
    // Which run gets to a file first depends on timing, so the race is repeated. The undo at the
    // end of each round restores the state from which the next check starts.
    for (int runde = 0; runde < 5; ++runde) {
        const auto v = pruefe_jetzt();
        testhilfe::Kanal k1, k2;
        // Both begin as errors, so the check after the joins passes just when each thread has
        // stored a success.
        gemein::Resultat<Uebertragung> u1 = gemein::fehler(""), u2 = gemein::fehler("");
        std::thread erster([&] { u1 = uebertrage(v, true, k1.an, abbrechen); });
        std::thread zweiter([&] { u2 = uebertrage(v, true, k2.an, abbrechen); });
        erster.join();
        zweiter.join();
        ASSERT_TRUE(u1 && u2);
        // Six PDFs, six notes and Schon.pdf make 13 pairs. Each succeeds in one run and fails in
        // the other, so both sums are 13 however the two runs share them. Content goes to the six
        // PDFs and Schon.pdf, which makes 7.
        EXPECT_EQ(u1->umbenannt + u2->umbenannt, 13u) << runde;
        EXPECT_EQ(u1->mit_schlagwoertern + u2->mit_schlagwoertern, 7u) << runde;
        EXPECT_EQ(u1->fehler + u2->fehler, 13u) << runde;
        EXPECT_EQ(k1.fehlerzeilen() + k2.fehlerzeilen(), 13u) << runde;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(lies_datei(a.alt / fmt::format("Post/Brief {}.pdf", i)), lies_datei(a.neu / fmt::format("Neu/Brief {}.pdf", i)));
            EXPECT_TRUE(fs::exists(a.alt / fmt::format("Post/Notiz {}.txt", i)));
        }
        EXPECT_EQ(lies_datei(a.alt / "Post/Schon.pdf"), lies_datei(a.neu / "Neu/Schon.pdf"));
        // Undone newest first, then the other.
        EXPECT_EQ(gib_zurueck(u2->protokoll).fehler, 0u) << runde;
        EXPECT_EQ(gib_zurueck(u1->protokoll).fehler, 0u) << runde;
        EXPECT_EQ(werkstatt::inhalt(a.alt), vorher) << runde;
        // The times are compared too, because a file restored with a new time would count as
        // changed for whoever remembers the old one.
        EXPECT_EQ(werkstatt::zeiten(a.alt), zeiten) << runde;
    }
}

TEST_F(Uebertragen, PlatzhalterDenSieNichtEntfernenKannGibtDenNaechstenNamen) {
    // In a shared folder (sticky, as /tmp) only its owner may remove the placeholder that another
    // user's stopped rename left: the name stays taken, the check gives the original the next one,
    // the run renames it there, and a later check finds it done.
    a.paar("Geteilt/scan.txt", "Dokument", "Neu/Brief.txt");
    const fs::path geteilt = a.alt / "Geteilt";
    testhilfe::lege_platzhalter_an(geteilt / "Brief.txt");
    ASSERT_EQ(::lchown((geteilt / "Brief.txt").c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chown(geteilt.c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(geteilt.c_str(), 01777), 0);
    testhilfe::OhneUmgehungDerRechte wie_jeder_andere(true);
    const auto v = pruefe_jetzt();
    ASSERT_EQ(v.paare.size(), 1u);
    EXPECT_EQ(v.paare[0].ziel, geteilt / "Brief (2).txt");
    const auto u = uebertrage_jetzt(v, false);
    EXPECT_EQ(u.umbenannt, 1u);
    EXPECT_EQ(u.fehler, 0u);
    EXPECT_EQ(lies_datei(geteilt / "Brief (2).txt"), "Dokument");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(geteilt / "Brief.txt")));
    // Checked again, it is done under that name.
    const auto wieder = pruefe_jetzt();
    ASSERT_EQ(wieder.paare.size(), 1u);
    EXPECT_EQ(wieder.paare[0].status, PaarStatus::SchonErledigt);
    EXPECT_EQ(wieder.paare[0].ziel, geteilt / "Brief (2).txt");
}

TEST_F(Uebertragen, ZeitDieNichtHaftetIstEineWarnung) {
    // Some FUSE mounts take the call that sets a file's times and keep another: the appended tails
    // (one with a rename, one alone) and their undo are done all the same, and a warning says the
    // time was lost.
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    const long long zeit = 1'600'000'000'000'000'000LL;
    const fs::path brief = a.alt / "Post/Brief.pdf", schon = a.alt / "Post/Schon.pdf";
    archivpaar::setze_zeit_ns(a.alt / "Post/scan.pdf", zeit);
    archivpaar::setze_zeit_ns(schon, zeit);
    const auto v = pruefe_jetzt();
    const fs::path protokoll = daten / "protokoll.txt";
    const auto warnungen = [&](const std::function<void()>& arbeit) {
        return warnungen_unter({.zeiten_verschlucken = true}, arbeit);
    };
    const std::string warnung = ": \u00c4nderungszeit nicht erhalten: das Dateisystem hat sie nicht \u00fcbernommen\n";

    EXPECT_EQ(warnungen([&] { schreibe_datei(protokoll, uebertrage_jetzt(v).protokoll.string()); }),
              "Post/Brief.pdf" + warnung + "Post/Schon.pdf" + warnung);
    EXPECT_EQ(lies_datei(brief), lies_datei(a.neu / "Neu/Brief.pdf"));  // the tails are there
    EXPECT_EQ(lies_datei(schon), lies_datei(a.neu / "Neu/Schon.pdf"));
    EXPECT_NE(archivpaar::zeit_ns(brief), zeit);

    archivpaar::setze_zeit_ns(brief, zeit);
    archivpaar::setze_zeit_ns(schon, zeit);
    EXPECT_EQ(warnungen([&] { (void)gib_zurueck(lies_datei(protokoll)); }),
              brief.string() + warnung + schon.string() + warnung);
    EXPECT_EQ(lies_datei(a.alt / "Post/scan.pdf"), testhilfe::einfaches_pdf({"Brief"}));
    EXPECT_EQ(lies_datei(schon), testhilfe::einfaches_pdf({"Schon"}));
}

TEST_F(Uebertragen, ErweiterteAttributeUeberstehenLaufUndRueckgaengig) {
    // The desktop keeps its tags in user attributes, and who may read a file in its access control
    // list: the appended tails (one with a rename, one alone) and their undo keep both. Where the
    // side file takes none, the tail and its undo are done all the same, with a warning.
    if (const std::string fehlt = testhilfe::benutzerattribute_fehlen(a.alt); !fehlt.empty()) GTEST_SKIP() << fehlt;
    const bool mit_liste = testhilfe::zugriffslisten_fehlen(a.alt).empty();
    pdf_paar("Post/scan.pdf", "Neu/Brief.pdf");
    pdf_paar("Post/Schon.pdf", "Neu/Schon.pdf", "Schon");
    const fs::path scan = a.alt / "Post/scan.pdf", brief = a.alt / "Post/Brief.pdf", schon = a.alt / "Post/Schon.pdf";
    const auto gib_attribute = [&](const fs::path& pfad, const std::string& schlagwort) {
        testhilfe::setze_attribut(pfad, "user.xdg.tags", schlagwort);
        if (mit_liste)
            testhilfe::setze_attribut(pfad, "system.posix_acl_access", testhilfe::zugriffsliste_mit_leser(4242));
    };
    gib_attribute(scan, "Strom");
    gib_attribute(schon, "Schon");
    const auto von_scan = testhilfe::attribute(scan), von_schon = testhilfe::attribute(schon);
    ASSERT_EQ(von_scan.size(), mit_liste ? 2u : 1u);
    const auto v = pruefe_jetzt();

    const auto u = uebertrage_jetzt(v);
    ASSERT_EQ(u.mit_schlagwoertern, 2u);
    EXPECT_EQ(lies_datei(brief), lies_datei(a.neu / "Neu/Brief.pdf"));
    EXPECT_EQ(testhilfe::attribute(brief), von_scan);
    EXPECT_EQ(testhilfe::attribute(schon), von_schon);
    EXPECT_EQ(gib_zurueck(u.protokoll).zurueck, 2u);
    EXPECT_EQ(lies_datei(scan), testhilfe::einfaches_pdf({"Brief"}));
    EXPECT_EQ(testhilfe::attribute(scan), von_scan);
    EXPECT_EQ(testhilfe::attribute(schon), von_schon);
    EXPECT_TRUE(kanal.zeilen(job::ProtokollArt::Warnung).empty());

    const auto warnungen = [&](const std::function<void()>& arbeit) {
        return warnungen_unter({.attribute_verweigern = true}, arbeit);
    };
    const std::string warnung = std::string(": Erweiterte Attribute nicht erhalten: user.xdg.tags") +
                                (mit_liste ? ", system.posix_acl_access" : "") + "\n";
    const fs::path protokoll = daten / "protokoll.txt";
    const auto v2 = pruefe_jetzt();
    EXPECT_EQ(warnungen([&] { schreibe_datei(protokoll, uebertrage_jetzt(v2).protokoll.string()); }),
              "Post/Brief.pdf" + warnung + "Post/Schon.pdf" + warnung);
    EXPECT_EQ(lies_datei(brief), lies_datei(a.neu / "Neu/Brief.pdf"));  // the tails are there
    EXPECT_EQ(lies_datei(schon), lies_datei(a.neu / "Neu/Schon.pdf"));
    EXPECT_TRUE(testhilfe::attribute(brief).empty());

    gib_attribute(brief, "Strom");
    gib_attribute(schon, "Schon");
    EXPECT_EQ(warnungen([&] { (void)gib_zurueck(lies_datei(protokoll)); }),
              brief.string() + warnung + schon.string() + warnung);
    EXPECT_EQ(lies_datei(scan), testhilfe::einfaches_pdf({"Brief"}));
    EXPECT_EQ(lies_datei(schon), testhilfe::einfaches_pdf({"Schon"}));
}

TEST_F(Uebertragen, LeereAuswahlGibtProtokollNurMitKopf) {
    a.paar("Post/Schon.txt", "s", "Neu/Schon.txt");
    const auto u = uebertrage_jetzt(pruefe_jetzt());
    // The log's path is compared with itself, since its name depends on the clock; what this line
    // tests is the four zeros.
    EXPECT_EQ(u, (Uebertragung{u.protokoll, 0, 0, 0, 0}));
    EXPECT_TRUE(fs::exists(u.protokoll));
    EXPECT_TRUE(zeilen(u.protokoll).empty());
    // Even a run with nothing to do writes its start and its end to the activity log.
    EXPECT_EQ(verlaufzeilen().size(), 2u);
}

TEST(Protokoll, ZweiLaeufeEinerSekundeBekommenZweiDateien) {
    testhilfe::TempOrdner ordner;
    std::tm zeit{};
    // `tm_year` counts from 1900 and `tm_mon` from 0, so these values mean 5 March 2025, as the
    // file names below show.
    zeit.tm_year = 2025 - 1900;
    zeit.tm_mon = 2;
    zeit.tm_mday = 5;
    zeit.tm_hour = 14;
    zeit.tm_min = 7;
    zeit.tm_sec = 9;
    Protokoll erster, zweiter, dritter;
    ASSERT_TRUE(lege_protokoll_an(erster, ordner.pfad, zeit));
    // The first file already exists, so the same second leads to the suffix _002 and the earlier
    // log is not overwritten.
    ASSERT_TRUE(lege_protokoll_an(zweiter, ordner.pfad, zeit));
    zeit.tm_sec = 10;
    ASSERT_TRUE(lege_protokoll_an(dritter, ordner.pfad, zeit));
    EXPECT_EQ(erster.pfad.filename(), "2025-03-05_14-07-09.csv");
    EXPECT_EQ(zweiter.pfad.filename(), "2025-03-05_14-07-09_002.csv");
    // The ending counts in capitals too, while kein.txt must not appear in the list. "Notizen.CSV"
    // comes first because N sorts after the digits, and the list runs downwards.
    schreibe_datei(ordner / "Notizen.CSV", "");
    schreibe_datei(ordner / "kein.txt", "");
    // Newest first: the later run of one second before the earlier one, a later second before both.
    EXPECT_EQ(protokolldateien(ordner.pfad),
              (std::vector<fs::path>{ordner / "Notizen.CSV", dritter.pfad, zweiter.pfad, erster.pfad}));
    // Three bytes of byte-order mark, the header and its line break: a new log holds nothing else.
    EXPECT_EQ(lies_datei(erster.pfad).size(), 3u + PROTOKOLL_KOPF.size() + 1u);
}
