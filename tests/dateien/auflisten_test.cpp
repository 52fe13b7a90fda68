#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dateien/auflisten.h"
#include "dateien/neue_datei.h"
#include "tags/nebendatei.h"
#include "hilfe/lesefehler.h"
#include "hilfe/temp.h"

using namespace dateien;
using testhilfe::TempOrdner;
namespace fs = std::filesystem;

using Pfade = std::vector<fs::path>;

TEST(Auflisten, LaesstVersteckteUndSystemdateienAus) {
    TempOrdner t;
    for (const char* name : {".git/config", ".versteckt/a.pdf", "~$Brief.docx", "DESKTOP.INI", "Thumbs.DB",
                             "Brief.pdf", "Unter/Akte.pdf"})
        testhilfe::schreibe_datei(t / name, "x");
    EXPECT_EQ(sammle_dateien({t.pfad}, true), (Pfade{t / "Brief.pdf", t / "Unter/Akte.pdf"}));
    // Without the flag neither the files of sub-folders nor the folders themselves appear.
    Pfade flach;
    durchsuche_ordner(t.pfad, false, flach);
    EXPECT_EQ(flach, (Pfade{t / "Brief.pdf"}));
}

TEST(Auflisten, SortiertNachKomponentenOhneDoppelte) {
    TempOrdner t;
    for (const char* name : {"Akten 2024/a.pdf", "Akten/z.pdf", "Akten/Unter/b.pdf", "b.pdf", "B.pdf", "\xC3\xA4.pdf",
                             "\xFF.pdf", "z.pdf"})
        testhilfe::schreibe_datei(t / name, "x");
    const Pfade erwartet{t / "Akten/Unter/b.pdf", t / "Akten/z.pdf", t / "Akten 2024/a.pdf", t / "B.pdf",
                         t / "b.pdf",             t / "z.pdf",       t / "\xC3\xA4.pdf",     t / "\xFF.pdf"};
    EXPECT_EQ(sammle_dateien({t.pfad}, true), erwartet);
    // The same folder twice, a sub-folder of it and another spelling of the folder give each file once.
    EXPECT_EQ(sammle_dateien({t.pfad, t / "Akten", t.pfad.string() + "//", t.pfad}, true), erwartet);
    // Several start folders are merged in path order.
    EXPECT_EQ(sammle_dateien({t / "Akten 2024", t / "Akten"}, false), (Pfade{t / "Akten/z.pdf", t / "Akten 2024/a.pdf"}));
}

TEST(Auflisten, UnbrauchbareStartpfadeTragenNichtsBei) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "a.pdf", "x");
    EXPECT_TRUE(sammle_dateien({t / "fehlt", t / "a.pdf"}, true).empty());
    ASSERT_EQ(::chmod(t.pfad.c_str(), 0), 0);
    if (::access(t.pfad.c_str(), R_OK) != 0) {  // root reads anyway
        EXPECT_TRUE(sammle_dateien({t.pfad}, true).empty());
    }
    ::chmod(t.pfad.c_str(), 0700);
}

TEST(Auflisten, VerknuepfungenZaehlenAlsIhrZiel) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "Ziel/a.pdf", "x");
    testhilfe::schreibe_datei(t / "Quelle/echt.pdf", "x");
    fs::create_directory_symlink(t / "Ziel", t / "Quelle/Ordnerlink");
    fs::create_symlink(t / "Ziel/a.pdf", t / "Quelle/dateilink.pdf");
    fs::create_symlink(t / "fehlt.pdf", t / "Quelle/kaputt.pdf");
    ASSERT_EQ(::mkfifo((t / "Quelle/rohr").c_str(), 0600), 0);
    EXPECT_EQ(sammle_dateien({t / "Quelle"}, true),
              (Pfade{t / "Quelle/Ordnerlink/a.pdf", t / "Quelle/dateilink.pdf", t / "Quelle/echt.pdf"}));
}

TEST(Auflisten, SchleifeUeberVerknuepfungEndet) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "A/B/b.pdf", "x");
    testhilfe::schreibe_datei(t / "A/a.pdf", "x");
    fs::create_directory_symlink(t / "A", t / "A/B/zurueck");
    fs::create_directory_symlink(t / "A/B", t / "A/B/selbst");
    EXPECT_EQ(sammle_dateien({t / "A"}, true), (Pfade{t / "A/B/b.pdf", t / "A/a.pdf"}));
}

TEST(Auflisten, OrdnerNebeneinanderGebenWasEinDurchgangGibt) {
    // The folders of a start folder are walked at once; a link from one of them into another, or
    // back to the start, must change nothing: a folder entered once is not entered again, in the
    // order of one pass.
    TempOrdner t;
    for (const char* name : {"0.pdf", "A/x.pdf", "B/y.pdf", "C/z.pdf", "r.pdf"}) testhilfe::schreibe_datei(t / name, "x");
    fs::create_directory(t / "D");
    const Pfade getrennt{t / "0.pdf", t / "A/x.pdf", t / "B/y.pdf", t / "C/z.pdf", t / "r.pdf"};
    EXPECT_EQ(sammle_dateien({t.pfad}, true), getrennt);

    fs::create_directory_symlink(t / "C", t / "A/zu_C");
    fs::create_directory_symlink(t / "B", t / "C/zu_B");
    fs::create_directory_symlink(t.pfad, t / "D/zurueck");
    const Pfade verbunden{t / "0.pdf", t / "A/x.pdf", t / "A/zu_C/z.pdf", t / "A/zu_C/zu_B/y.pdf", t / "r.pdf"};
    EXPECT_EQ(sammle_dateien({t.pfad}, true), verbunden);
    // In listing order a link may come before or after the folder it leads to; either way each
    // file appears once.
    Pfade folge;
    durchsuche_ordner(t.pfad, true, folge);
    std::vector<std::string> namen;
    for (const fs::path& p : folge) namen.push_back(p.filename());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"0.pdf", "r.pdf", "x.pdf", "y.pdf", "z.pdf"}));
}

TEST(Auflisten, AbgebrochenGelesenerOrdnerZaehltAlsNichtLesbar) {
    TempOrdner t;
    for (const char* name : {"oben.pdf", "Netz/a.pdf", "Netz/b.pdf", "Netz/c.pdf", "Netz/Unter/d.pdf", "Z/z.pdf"})
        testhilfe::schreibe_datei(t / name, "x");
    testhilfe::Lesefehler bei_b("b.pdf");
    // Nothing of a folder read in part: the files before the failure are not the folder.
    const Archivliste archiv = sammle_archiv(t.pfad);
    EXPECT_EQ(archiv.dateien, (Pfade{t / "Z/z.pdf", t / "oben.pdf"}));
    EXPECT_EQ(archiv.ausgelassen, (std::vector<Ausgelassen>{{t / "Netz", Auslassung::OrdnerNichtLesbar, EIO}}));
    EXPECT_EQ(sammle_dateien({t.pfad}, true), archiv.dateien);
    // The start folder itself.
    testhilfe::schreibe_datei(t / "b.pdf", "x");
    const Archivliste ganz = sammle_archiv(t.pfad);
    EXPECT_TRUE(ganz.dateien.empty());
    EXPECT_EQ(ganz.ausgelassen, (std::vector<Ausgelassen>{{t.pfad, Auslassung::OrdnerNichtLesbar, EIO}}));
    Pfade flach;
    durchsuche_ordner(t.pfad, false, flach);
    EXPECT_TRUE(flach.empty());
}

TEST(Auflisten, VieleDateienVollstaendigUndGeordnet) {
    TempOrdner t;
    Pfade erwartet;
    // More paths than one thread makes into path objects.
    for (const char* ordner : {"Akten", "Akten 2024", "Briefe", "Z"}) {
        fs::create_directories(t / ordner);
        std::vector<std::string> namen;
        for (int i = 0; i < 1500; ++i) namen.push_back("Scan_" + std::to_string(i) + ".pdf");
        std::sort(namen.begin(), namen.end());
        for (const std::string& name : namen) {
            const fs::path p = t / ordner / name;
            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
            erwartet.push_back(p);
        }
    }
    EXPECT_EQ(sammle_dateien({t.pfad}, true), erwartet);
    EXPECT_EQ(sammle_dateien({t / "Z", t / "Briefe", t / "Akten 2024", t / "Akten"}, true), erwartet);
    Pfade folge{t / "vorher"};
    durchsuche_ordner(t.pfad, true, folge);
    ASSERT_EQ(folge.size(), erwartet.size() + 1);
    EXPECT_EQ(folge.front(), t / "vorher");
    std::sort(folge.begin() + 1, folge.end());
    EXPECT_TRUE(std::equal(erwartet.begin(), erwartet.end(), folge.begin() + 1));
}

TEST(Auflisten, EigeneNebendateienSindKeineDokumente) {
    // Side files in exactly the forms the writers make them, left behind by a run that ended early;
    // beside them user files whose names only resemble them.
    TempOrdner t;
    const fs::path brief = t / "Akten" / "Brief.PDF";
    const Pfade eigene{dateien::teil_pfad(t / "Neu" / "2024-01-02 Brief.pdf"),
                       dateien::teil_pfad(t / "Neu" / "_Aktenlotse-Bericht.csv"),
                       tags::nebendatei_pfad(brief),
                       tags::nebendatei_pfad(brief, "pdf.uebertrag"),
                       tags::nebendatei_pfad(brief, "pdf.zurueck"),
                       t / "Daten" / "einstellungen.json.tmp",
                       t / "Daten" / "gedaechtnis.json.tmp",
                       t / "Daten" / "archiv" / "0123456789abcdef.json.tmp"};
    for (const fs::path& p : eigene) testhilfe::schreibe_datei(p, "x");
    const Pfade fremde{brief,
                       t / "Akten" / "Kapitel.Teil",
                       t / "Akten" / "pdf.uebertrag",
                       t / "Akten" / "Plan.uebertrag",
                       t / "Daten" / "archiv" / "0123456789ABCDEF.json.tmp",
                       t / "Daten" / "notizen.json.tmp",
                       t / "Neu" / "2024-01-02 Brief.pdf"};
    for (const fs::path& p : fremde) testhilfe::schreibe_datei(p, "x");
    fs::create_directories(t / "Akten" / "Ordner.teil");
    testhilfe::schreibe_datei(t / "Akten" / "Ordner.teil" / "in.pdf", "x");

    Pfade erwartet = fremde;
    erwartet.push_back(t / "Akten" / "Ordner.teil" / "in.pdf");
    std::sort(erwartet.begin(), erwartet.end());
    const auto sortiert = [](Pfade p) {
        std::sort(p.begin(), p.end());
        return p;
    };
    EXPECT_EQ(sortiert(sammle_dateien({t.pfad}, true)), erwartet);
    const Archivliste archiv = sammle_archiv(t.pfad);
    EXPECT_EQ(sortiert(archiv.dateien), erwartet);
    // The archive's listing names each of them: a user's own file of such a name is not lost unseen.
    std::vector<Ausgelassen> genannt;
    for (const fs::path& p : sortiert(eigene)) genannt.push_back({p, Auslassung::Nebendatei, 0});
    EXPECT_EQ(archiv.ausgelassen, genannt);
}
