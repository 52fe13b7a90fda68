// A creation killed at any point leaves the originals exactly as they were and no half file under a
// final name in the new archive: every file there is a whole verified copy (for PDFs possibly with
// its appended update), a whole report file, or a side file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "analyse/gedaechtnis.h"
#include "archiv/anlegen.h"
#include "hilfe/absturz.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "hilfe/musterarchiv.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "tags/tags.h"

namespace fs = std::filesystem;
using testhilfe::lies_datei;

namespace {

bool ist_seitendatei(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.ends_with(".teil") || name.ends_with(".schlagwort");
}

// The copy of the entry is whole: its original's bytes, or for a PDF those followed by a valid update.
void pruefe_kopie(const testhilfe::Musterarchiv& a, const std::string& rel, const fs::path& kopie) {
    const std::string original = a.datei(rel).bytes;
    const std::string bytes = lies_datei(kopie);
    if (bytes == original) return;
    const std::string nachtrag = bytes.starts_with(original) ? bytes.substr(original.size()) : "";
    EXPECT_TRUE(kopie.extension() == ".pdf" && (nachtrag.find("/Keywords") != std::string::npos || nachtrag.find("/Aktenlotse") != std::string::npos) &&
                nachtrag.find("%%EOF") != std::string::npos && nachtrag.ends_with("\n"))
        << "half copy under its final name: " << kopie;
}

// The originals are untouched, and every file of the new archive is whole: a verified copy under
// its target, a whole report file, or a side file. Gives the number of copies.
std::size_t pruefe_stand(const testhilfe::Musterarchiv& a, const archiv::Ziele& ziele, const std::string& fall) {
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << fall << ": " << d.rel;
    std::size_t ganze = 0;
    std::error_code ec;
    if (!fs::is_directory(a.neu, ec)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(a.neu)) {
        if (e.is_directory() || ist_seitendatei(e.path())) continue;
        const std::string name = e.path().filename().string();
        if (name.starts_with("_Aktenlotse") || name.starts_with("_Chronik") || name.starts_with("_Ordner")) {
            const std::string text = lies_datei(e.path());
            EXPECT_TRUE(text.ends_with("\n") || text.ends_with("</html>")) << fall << ": " << name;
            continue;
        }
        const auto treffer = std::find(ziele.pfade.begin(), ziele.pfade.end(), e.path());
        EXPECT_NE(treffer, ziele.pfade.end()) << fall << ": " << e.path();
        if (treffer == ziele.pfade.end()) continue;
        const auto& eintrag = a.plan.eintraege[static_cast<std::size_t>(treffer - ziele.pfade.begin())];
        pruefe_kopie(a, eintrag.alter_pfad, e.path());
        ++ganze;
    }
    return ganze;
}

}  // namespace

TEST(AnlegenAbsturz, KeineHalbeDateiUnterEndgueltigemNamen) {
    testhilfe::TempOrdner t;
    {
        std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
        analyse::GEDAECHTNIS.geladen = true;
    }
    const struct {
        const char* punkt;
        int mal;
    } faelle[] = {{"kopie_halb", 1},         {"kopie_halb", 6},          {"kopie_synchron", 2},
                  {"kopie_geprueft", 4},     {"kopie_umbenannt", 3},     {"kopie_umbenannt", 20},
                  {"neue_datei_halb", 1},    {"neue_datei_geschrieben", 1}, {"neue_datei_halb", 3}};
    for (const auto& f : faelle) {
        const std::string fall = std::string(f.punkt) + " #" + std::to_string(f.mal);
        testhilfe::TempOrdner wurzel;
        testhilfe::Musterarchiv a = testhilfe::baue_musterarchiv(wurzel.pfad);
        // More and larger files, so that the four workers are busy at once.
        for (int i = 0; i < 16; ++i) {
            const std::string rel = "Stapel/scan" + std::to_string(i) + ".pdf";
            const std::string bytes = testhilfe::einfaches_pdf({std::string(300000 + i * 1000, 'a' + i % 26)});
            testhilfe::schreibe_datei(a.alt / rel, bytes);
            a.dateien.push_back({rel, bytes, testhilfe::geaendert(a.alt / rel)});
            auto e = testhilfe::planeintrag(a, rel, "Stapel", "2024-01-" + std::to_string(10 + i) + " Brief.pdf");
            e.schlagwoerter = {"Stapel"};
            a.plan.eintraege.push_back(std::move(e));
        }
        // A kept file of the name of that folder, which the workers must not race for.
        testhilfe::schreibe_datei(a.alt / "Privat/Stapel", "Stapelliste");
        a.dateien.push_back({"Privat/Stapel", "Stapelliste", testhilfe::geaendert(a.alt / "Privat/Stapel")});
        a.plan.eintraege.push_back(testhilfe::planeintrag(a, "Privat/Stapel", "", "Stapel", archiv::PlanArt::Unveraendert));
        // The targets as the run computes them, before any file is there.
        const auto ziele = archiv::berechne_ziele(a.plan);
        ASSERT_TRUE(ziele);
        Settings settings;
        settings.parallel = 4;
        const auto ausgang = testhilfe::toete_bei(f.punkt, f.mal, [&] {
            auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
            std::atomic<bool> abbrechen{false};
            (void)archiv::lege_an(a.plan, settings, an, abbrechen);
        });
        ASSERT_EQ(ausgang, testhilfe::Absturz::Getoetet) << fall;
        ASSERT_TRUE(fs::is_directory(a.neu)) << fall;

        const std::size_t ganze = pruefe_stand(a, *ziele, fall);
        if (std::string(f.punkt).starts_with("neue_datei")) {
            EXPECT_EQ(ganze, a.plan.eintraege.size()) << fall;  // every copy was done before the reports
        }
    }
}

TEST(AnlegenAbsturz, VorJederAenderungInJedemArbeiter) {
    {
        std::lock_guard<std::mutex> g(analyse::GEDAECHTNIS.sperre);
        analyse::GEDAECHTNIS.geladen = true;
    }
    std::unique_ptr<testhilfe::TempOrdner> wurzel;
    std::unique_ptr<testhilfe::Musterarchiv> a;
    std::optional<archiv::Ziele> ziele;
    Settings settings;
    settings.parallel = 4;
    settings.schlagwoerter_schreiben = true;
    const std::size_t getoetet = testhilfe::toete_an_jeder_stelle(
        [&] {
            a.reset();
            wurzel = std::make_unique<testhilfe::TempOrdner>();
            a = std::make_unique<testhilfe::Musterarchiv>(testhilfe::baue_musterarchiv(wurzel->pfad));
            auto z = archiv::berechne_ziele(a->plan);
            ASSERT_TRUE(z);
            ziele = std::move(*z);
        },
        [&] {
            auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
            std::atomic<bool> abbrechen{false};
            (void)archiv::lege_an(a->plan, settings, an, abbrechen);
        },
        [&](std::size_t n) {
            const std::string fall = "vor \u00c4nderung " + std::to_string(n);
            const std::size_t ganze = pruefe_stand(*a, *ziele, fall);
            if (n == 0) {
                EXPECT_EQ(ganze, a->plan.eintraege.size());
            }
        });
    EXPECT_GT(getoetet, 30u);
}
