// Placeholders of renames where the file system refuses the no-replace flag: which of them keep
// their name, and two instances of the program renaming into one folder at once, one of them in a
// PID namespace of its own as sandboxes and containers run it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dateien/platzhalter.h"
#include "hilfe/absturz.h"
#include "hilfe/bindfs.h"
#include "hilfe/temp.h"
#include "hilfe/zweite_instanz.h"
#include "uebertragen/pfade.h"

namespace {

namespace fs = std::filesystem;
using dateien::Herkunft;
using testhilfe::lies_datei;
using testhilfe::schreibe_datei;

Herkunft GEGEBEN;
Herkunft gegeben() { return GEGEBEN; }

// While it lives, this process has the given origin.
struct AndereHerkunft {
    explicit AndereHerkunft(Herkunft h) {
        GEGEBEN = std::move(h);
        dateien::HERKUNFTSGEBER = &gegeben;
    }
    ~AndereHerkunft() { dateien::HERKUNFTSGEBER = nullptr; }
};

pid_t beendeter_prozess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

bool ist_verweis(const fs::path& p) {
    std::error_code f;
    return fs::is_symlink(fs::symlink_status(p, f));
}

// The folder's entries with their contents; a link as "→ link".
std::map<std::string, std::string> inhalt(const fs::path& ordner) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(ordner))
        m[e.path().filename().string()] = ist_verweis(e.path()) ? "\u2192 link" : lies_datei(e.path());
    return m;
}

}  // namespace

TEST(Platzhalter, NurEinerDessenProzessSicherFehltGibtSeinenNamenFrei) {
    const Herkunft hier = dateien::eigene_herkunft();
    ASSERT_FALSE(hier.maschine.empty() || hier.start.empty() || hier.namensraum.empty());
    Herkunft frueher = hier;  // this machine before a reboot
    frueher.start = "00000000-0000-4000-8000-000000000001";
    Herkunft frueher_anderswo = frueher;
    frueher_anderswo.namensraum = "4:4026532999";
    Herkunft andere_maschine = frueher;
    andere_maschine.maschine = "0123456789abcdef0123456789abcdef";
    Herkunft anderer_raum = hier;
    anderer_raum.namensraum = "4:4026532999";

    const auto mit = [](Herkunft h, bool laufend) {
        return [h, laufend](const fs::path& p) {
            AndereHerkunft so(h);
            testhilfe::lege_platzhalter_an(p, laufend);
        };
    };
    struct Fall {
        const char* name;
        std::function<void(const fs::path&)> lege_an;
        bool frei;                        // removed by the rename, which then takes the name
        std::optional<Herkunft> pruefer;  // the origin of the renaming process, when not its own
    };
    const std::vector<Fall> faelle = {
        {"dieser Start und Namensraum, Prozess beendet", [](const fs::path& p) { testhilfe::lege_platzhalter_an(p); },
         true},
        {"dieser Start und Namensraum, Prozess läuft",
         [](const fs::path& p) { testhilfe::lege_platzhalter_an(p, true); }, false},
        {"früherer Start dieser Maschine, seine Nummer hat jetzt ein anderer Prozess", mit(frueher, true), true},
        {"früherer Start dieser Maschine in einem anderen Namensraum", mit(frueher_anderswo, true), true},
        {"andere Maschine", mit(andere_maschine, false), false},
        {"anderer Namensraum, seine Nummer läuft hier nicht", mit(anderer_raum, false), false},
        {"Herkunft beim Anlegen unbekannt", mit(Herkunft{}, false), false},
        {"ältere Form ohne Herkunft",
         [](const fs::path& p) {
             fs::create_symlink("/dev/null/aktenlotse-umbenennung-" + std::to_string(beendeter_prozess()) + "-1", p);
         },
         false},
        {"abgeschnittener Text",
         [](const fs::path& p) {
             std::string text = dateien::platzhaltertext(beendeter_prozess(), dateien::eigene_herkunft());
             text.pop_back();
             fs::create_symlink(text, p);
         },
         false},
        {"eigene Herkunft unbekannt", [](const fs::path& p) { testhilfe::lege_platzhalter_an(p); }, false, Herkunft{}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        testhilfe::TempOrdner t;
        schreibe_datei(t / "a.pdf", "Dokument A");
        fall.lege_an(t / "Ziel.pdf");
        std::optional<AndereHerkunft> so;
        if (fall.pruefer) so.emplace(*fall.pruefer);
        const auto neu = uebertragen::umbenennen_auf_freien_pfad(t / "a.pdf", t.pfad, "Ziel", "pdf", {});
        so.reset();
        ASSERT_TRUE(neu.ok()) << neu.fehler();
        // One kept holds its name: the file gets the next one.
        EXPECT_EQ(*neu, t / (fall.frei ? "Ziel.pdf" : "Ziel (2).pdf"));
        EXPECT_EQ(lies_datei(*neu), "Dokument A");
        EXPECT_EQ(ist_verweis(t / "Ziel.pdf"), !fall.frei);
    }
}

TEST(Platzhalter, TextNenntProzessUndHerkunftInKurzerForm) {
    const Herkunft hier = dateien::eigene_herkunft();
    const std::string text = dateien::platzhaltertext(4194304, hier);
    EXPECT_TRUE(text.starts_with("/dev/null/aktenlotse-umbenennung-4194304-"));
    EXPECT_LT(text.size(), 200u);
    EXPECT_NE(text, dateien::platzhaltertext(4194304, hier));  // every one of a process differs
    // Another program's link that only resembles one is no placeholder.
    EXPECT_FALSE(dateien::ist_verwaist(text + ".x"));
    EXPECT_FALSE(dateien::ist_verwaist("/dev/null/aktenlotse-umbenennung-x1-1"));
}

TEST(Platzhalter, ZweiInstanzenInVerschiedenenPidNamensraeumenBehaltenBeideDokumente) {
    // On a FUSE mount, where placeholders claim the names: instance A runs in a PID namespace of its
    // own, instance B here. The one that claimed Ziel.pdf and checked its placeholder is held right
    // before its rename while the other renames to the same name.
    testhilfe::TempOrdner t;
    testhilfe::Bindfs mount(t / "unten", t / "eingehaengt");
    if (!mount.fehlt.empty()) GTEST_SKIP() << mount.fehlt;
    if (const std::string fehlt = testhilfe::pid_namensraum_fehlt(); !fehlt.empty()) GTEST_SKIP() << fehlt;
    const fs::path& o = mount.ordner;
    const auto benenne = [&](const char* von, const char* erwartet) {
        const auto neu = uebertragen::umbenennen_auf_freien_pfad(o / von, o, "Ziel", "pdf", {});
        return neu.ok() && *neu == o / erwartet;
    };
    for (const bool a_wartet : {true, false}) {
        SCOPED_TRACE(a_wartet ? "A wartet im eigenen Namensraum, B benennt hier um"
                              : "B wartet hier, A benennt im eigenen Namensraum um");
        for (const auto& e : fs::directory_iterator(o)) fs::remove(e.path());
        schreibe_datei(o / "a.pdf", "Dokument A");
        schreibe_datei(o / "b.pdf", "Dokument B");
        testhilfe::AngehalteneInstanz erste(
            "platzhalter_geprueft", [&] { return benenne(a_wartet ? "a.pdf" : "b.pdf", "Ziel.pdf"); }, a_wartet);
        ASSERT_TRUE(erste.angehalten());
        ASSERT_TRUE(ist_verweis(o / "Ziel.pdf"));
        if (a_wartet)
            EXPECT_TRUE(benenne("b.pdf", "Ziel (2).pdf"));
        else
            EXPECT_TRUE(testhilfe::im_eigenen_pid_namensraum([&] { return benenne("a.pdf", "Ziel (2).pdf"); }));
        EXPECT_TRUE(erste.lass_weiter());
        EXPECT_EQ(inhalt(o), (std::map<std::string, std::string>{
                                 {"Ziel.pdf", a_wartet ? "Dokument A" : "Dokument B"},
                                 {"Ziel (2).pdf", a_wartet ? "Dokument B" : "Dokument A"}}));
    }
}
