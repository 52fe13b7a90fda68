// Saving the plan as CSV from the archive screen: the dialog's answer, the lock against the
// archive being reorganised, the written file and the status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "archiv/plan.h"
#include "archiv/plan_csv.h"
#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "ui/archiv/plan_speichern.h"
#include "ui/geteilt.h"

namespace {

namespace fs = std::filesystem;

// Runs speichere_plan_csv against a real temporary folder with the file dialog replaced. SetUp
// creates an archive folder, puts a plan with one entry into the shared cell and swaps the global
// SPEICHERDIALOG for a lambda that counts its calls, checks what it is offered and returns
// antwort. A test sets antwort, calls speichere, then reads the status pair and the disk. The
// dialog hook and the language are globals, so TearDown puts them back for the tests that follow.
struct PlanSpeichern : ::testing::Test {
    testhilfe::TempOrdner t;
    ui::GeteilterPlatz<std::shared_ptr<archiv::Plan>> platz = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
    // A marker text: finding it unchanged proves that a call left the status line alone.
    std::string status = "vorher";
    bool status_fehler = false;
    int dialoge = 0;
    // Empty stands for a cancelled dialog, which is how a test starts until it sets a path.
    std::optional<fs::path> antwort;
    std::optional<fs::path> startordner;
    // Read while the fixture is constructed, before SetUp overwrites the global, so it holds the
    // dialog that TearDown has to restore.
    ui::archiv::Speicherdialog alt = ui::archiv::SPEICHERDIALOG;

    void SetUp() override {
        fs::create_directories(t / "Briefe/Steuer");
        auto plan = std::make_shared<archiv::Plan>();
        plan->quelle = t / "Briefe";
        archiv::PlanEintrag e;
        e.neuer_ordner = "04 Steuern";
        e.neuer_name = "a.pdf";
        e.alter_pfad = "Steuer/a.pdf";
        plan->eintraege.push_back(e);
        platz->wert = plan;
        ui::archiv::SPEICHERDIALOG = [this](const plattform::Dateifilter& filter, const std::string& vorschlag,
                                            const std::optional<fs::path>& ordner) {
            ++dialoge;
            EXPECT_EQ(filter.name, "CSV");
            EXPECT_EQ(filter.endungen, std::vector<std::string>{"csv"});
            EXPECT_EQ(vorschlag, "Aktenlotse-Plan.csv");
            startordner = ordner;
            return antwort;
        };
    }
    void TearDown() override {
        ui::archiv::SPEICHERDIALOG = alt;
        einstellungen::ENGLISCH = false;
    }
    void speichere() { ui::archiv::speichere_plan_csv(platz, status, status_fehler); }
    // Counts direct entries, folders as well as files, so a side file left behind by a save raises
    // the number.
    std::size_t dateien_in(const fs::path& ordner) {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(ordner)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(PlanSpeichern, SchreibtDieDateiNebenDasArchiv) {
    antwort = t / "Aktenlotse-Plan.csv";
    speichere();
    // The dialog opens in the parent of the plan's source: quelle is t/Briefe, so it starts in t.
    EXPECT_EQ(startordner, t.pfad);
    EXPECT_EQ(testhilfe::lies_datei(*antwort), archiv::plan_csv(platz->wert->eintraege));
    EXPECT_EQ(status, "Plan gespeichert: " + antwort->string());
    EXPECT_FALSE(status_fehler);

    // Saving again replaces the whole file, and nothing else is left beside it.
    testhilfe::schreibe_datei(*antwort, std::string(100000, 'x'));
    // Cleared so that the message checked below can only come from the second save.
    status = "";
    speichere();
    // The 100000 characters are far longer than a CSV with one entry; writing over them without
    // truncating would leave a tail and fail here.
    EXPECT_EQ(testhilfe::lies_datei(*antwort), archiv::plan_csv(platz->wert->eintraege));
    EXPECT_EQ(status, "Plan gespeichert: " + antwort->string());
    EXPECT_EQ(dateien_in(t.pfad), 2u);  // the archive and the CSV
}

TEST_F(PlanSpeichern, AbbrechenUndKeinPlanAendernNichts) {
    speichere();  // the dialog is cancelled
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(status, "vorher");
    EXPECT_FALSE(status_fehler);
    ui::leere(platz);
    antwort = t / "plan.csv";
    speichere();
    EXPECT_EQ(dialoge, 1);  // no plan, no dialog
    EXPECT_FALSE(fs::exists(t / "plan.csv"));
}

TEST_F(PlanSpeichern, NieInsArchiv) {
    // By its spelling t/Link lies beside the archive, yet it leads into it.
    fs::create_directory_symlink(t / "Briefe/Steuer", t / "Link");
    // The last two targets do not start with the archive's path as text, so a plain prefix
    // comparison would let them through. The folder "anders" does not even exist, so the check
    // must cope with a path that is only partly on disk.
    for (const fs::path& ziel : {t / "Briefe/plan.csv", t / "Briefe/Steuer/plan.csv", t / "Link/plan.csv",
                                 t / "anders/../Briefe/plan.csv"}) {
        antwort = ziel;
        speichere();
        // The message quotes the path as the dialog returned it, not its resolved form.
        EXPECT_EQ(status, "CSV nicht gespeichert: Sicherheitssperre: " + ziel.string() + " liegt im Original-Archiv");
        EXPECT_TRUE(status_fehler);
    }
    // The one entry is the Steuer folder made in SetUp.
    EXPECT_EQ(dateien_in(t / "Briefe"), 1u);
    EXPECT_EQ(dateien_in(t / "Briefe/Steuer"), 0u);

    einstellungen::ENGLISCH = true;
    antwort = t / "Briefe/plan.csv";
    speichere();
    EXPECT_EQ(status, "CSV not saved: Safety lock: " + antwort->string() + " is inside the original archive");
}

TEST_F(PlanSpeichern, SchreibfehlerSagtWarum) {
    antwort = t / "gibt es nicht/plan.csv";
    status_fehler = false;
    speichere();
    EXPECT_TRUE(status.starts_with("CSV nicht gespeichert: ")) << status;
    // The reason comes after the prefix; its wording is left open and only has to be there.
    EXPECT_GT(status.size(), std::string("CSV nicht gespeichert: ").size());
    EXPECT_TRUE(status_fehler);

    // A folder where the file should go: the old content stays and no side file is left.
    fs::create_directories(t / "ziel/plan.csv/drin");
    antwort = t / "ziel/plan.csv";
    speichere();
    EXPECT_TRUE(status_fehler);
    // "drin" makes plan.csv a folder with content, which a rename cannot replace. That folder is
    // the one entry counted; a side file would make it two.
    EXPECT_EQ(dateien_in(t / "ziel"), 1u);
    EXPECT_TRUE(fs::exists(t / "ziel/plan.csv/drin"));
}
