// Names that hostile answers give the new archive, from planning through creating to the originals
// renamed after it: every file stays in the listings of later scans, and no name shows other than
// it is.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "archiv/plane.h"
#include "dateien/auflisten.h"
#include "einstellungen/sprache.h"
#include "hilfe/fake_claude.h"
#include "hilfe/planung_fake.h"
#include "ui/archiv/anlegen_job.h"
#include "archivbau.h"
#include "werkstatt.h"

namespace {

namespace fs = std::filesystem;
using werkstatt::info;

// What the listing finds below the folder, relative to it.
std::vector<std::string> gelistet(const fs::path& ordner) {
    std::vector<std::string> namen;
    for (const fs::path& p : dateien::sammle_dateien({ordner}, true)) namen.push_back(fs::relative(p, ordner).string());
    return namen;
}

}  // namespace

TEST(Namen, AntwortenMachenKeineDateiUnsichtbarOderVerstellt) {
    einstellungen::ENGLISCH = false;
    testhilfe::frischer_zustand();
    testhilfe::FakeClaude claude;
    werkstatt::Archivbau a;
    // A date "desktop" and nothing else on an .ini file would name it desktop.ini; a direction
    // override would show the folder "\u202Egnp.exe" as "exe.png".
    a.analysiert("Post/einstellungen.ini", info("", "", "", "desktop"));
    a.analysiert("Post/vorschau.db", info("", "", "", "Thumbs"));
    a.analysiert("Post/scan1.pdf", info("Amt\u2066", "Brief", "\u202Egnp.exe", "2024-01-01"));
    a.analysiert("Post/scan2.pdf", info("Amt", "Brief\u200B", "Zweiter", "2024-01-02"));
    a.sichere();
    testhilfe::Planungsfake f;
    f.struktur = {{"\u202Egnp.exe", "alles"}};
    f.zuordnung = [](const testhilfe::Promptzeile&) { return std::string("\u200B.\u202Egnp.exe"); };
    claude.beantworter(f);

    werkstatt::Kanal planung;
    std::atomic<bool> abbrechen{false};
    const auto plan =
        archiv::plane(a.ordner, werkstatt::einstellungen(), archiv::ArchivOptionen{{}, true, false, true}, planung.an, abbrechen);
    ASSERT_TRUE(plan) << plan.fehler();

    werkstatt::Kanal anlegen;
    auto angelegt = ui::neuer_platz<std::optional<ui::archiv::Angelegt>>();
    auto plan_platz = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
    ui::archiv::lege_archiv_an(anlegen.an, abbrechen, *plan, Settings{}, angelegt, plan_platz, true);
    EXPECT_EQ(anlegen.fehlerzeilen(), 0u);
    ASSERT_TRUE(anlegen.hole().ergebnis);
    EXPECT_TRUE(anlegen.job.ergebnis->starts_with("4 Dateien kopiert")) << *anlegen.job.ergebnis;

    const std::vector<std::string> neue_namen = {"2024-01-01 Brief gnp.exe Amt.pdf", "2024-01-02 Brief Zweiter Amt.pdf",
                                                 "Thumbs_.db", "desktop_.ini"};
    std::vector<std::string> kopien;
    for (const std::string& n : neue_namen) kopien.push_back("gnp.exe/" + n);
    kopien.insert(kopien.begin(), {"_Aktenlotse-Bericht.csv", "_Chronik.html", "_Ordnerstruktur.txt"});
    EXPECT_EQ(gelistet(plan->ziel), kopien);
    std::vector<std::string> originale;
    for (const std::string& n : neue_namen) originale.push_back("Post/" + n);
    EXPECT_EQ(gelistet(a.ordner), originale);
}
