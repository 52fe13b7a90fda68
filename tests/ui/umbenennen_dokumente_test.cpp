/*
 * Checks which files uu::sammle_dokumente picks from folders and single paths, and which message
 * it returns when none remain. Each test writes small files into a temporary folder, passes
 * folders, files and two flags (subfolders, then fresh scans), and unwraps the returned variant
 * through liste or meldung. Both helpers report the wrong alternative as a failure and carry on.
 * The messages follow the global ENGLISCH, which the fixture sets back to false after each test.
 */
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "einstellungen/sprache.h"
#include "hilfe/temp.h"
#include "ui/umbenennen/dokumente.h"

namespace {

namespace fs = std::filesystem;
namespace uu = ui::umbenennen;
using Liste = std::vector<fs::path>;

Liste liste(const std::variant<Liste, uu::NichtsZuAnalysieren>& r) {
    if (const auto* l = std::get_if<Liste>(&r)) return *l;
    ADD_FAILURE() << std::get<uu::NichtsZuAnalysieren>(r).meldung;
    return {};
}

std::string meldung(const std::variant<Liste, uu::NichtsZuAnalysieren>& r) {
    if (const auto* m = std::get_if<uu::NichtsZuAnalysieren>(&r)) return m->meldung;
    ADD_FAILURE() << "documents found";
    return {};
}

struct Dokumente : ::testing::Test {
    testhilfe::TempOrdner t;
    // The content is the same for each file, so the results can depend on name, extension and
    // place alone.
    fs::path datei(const std::string& name) {
        testhilfe::schreibe_datei(t / name, "x");
        return t / name;
    }
    void TearDown() override { einstellungen::ENGLISCH = false; }
};

TEST_F(Dokumente, NurFrischeScansNimmtScannernamenOhneDatum) {
    datei("scan/2025-03-14 Rechnung Stadtwerke.pdf");
    const fs::path frisch = datei("scan/20250314_121500.pdf");
    datei("scan/Brief.pdf");         // no scanner stamp
    datei("scan/20250314_1215.txt");  // no document
    datei("scan/unter/20250401_080000.pdf");
    EXPECT_EQ(liste(uu::sammle_dokumente({t / "scan"}, {}, false, true)), (Liste{frisch}));
    EXPECT_EQ(liste(uu::sammle_dokumente({t / "scan"}, {}, true, true)),
              (Liste{frisch, t / "scan/unter/20250401_080000.pdf"}));
    // Without the scan filter three files count: the dated bill, the stamped scan and Brief.pdf.
    // The .txt is no document, and subfolders are off.
    EXPECT_EQ(liste(uu::sammle_dokumente({t / "scan"}, {}, false, false)).size(), 3u);
}

TEST_F(Dokumente, EinzelneDateienOhneFilterZuerstUndNurEinmal) {
    const fs::path benannt = datei("einzeln/2025-03-14 Brief.pdf");
    const fs::path doppelt = datei("scan/20250314_121500.pdf");
    const fs::path andere = datei("scan/20250315_090000.pdf");
    datei("einzeln/notiz.txt");
    // The fresh-scan filter is on, yet benannt stays: it applies to the folder's content, not to
    // files given singly. doppelt comes from both sources and keeps its earlier place.
    const auto r = uu::sammle_dokumente({t / "scan"}, {benannt, t / "einzeln/notiz.txt", doppelt, benannt}, false, true);
    EXPECT_EQ(liste(r), (Liste{benannt, doppelt, andere}));
}

TEST_F(Dokumente, MeldungenWennNichtsZuAnalysierenIst) {
    EXPECT_EQ(meldung(uu::sammle_dokumente({}, {}, false, true)), "Nichts gewählt.");
    datei("leer/notiz.txt");
    EXPECT_EQ(meldung(uu::sammle_dokumente({t / "leer"}, {}, true, true)),
              "In den Ordnern liegen keine Dokumente (PDF, Word, Bild).");
    datei("alt/2025-01-01 Brief.pdf");
    datei("alt/Rechnung.docx");
    datei("alt/Foto.jpg");
    EXPECT_EQ(meldung(uu::sammle_dokumente({t / "alt"}, {}, false, true)),
              "3 Dokumente gefunden, aber keine frischen Scans. Für alle: „Alle Dokumente\" wählen.");
    einstellungen::ENGLISCH = true;
    EXPECT_EQ(meldung(uu::sammle_dokumente({}, {}, false, true)), "Nothing selected.");
    EXPECT_EQ(meldung(uu::sammle_dokumente({t / "alt"}, {}, false, true)),
              "3 documents found, but no fresh scans. To include all, choose “All documents”.");
    // A folder that does not exist gives the same message as one without documents.
    EXPECT_EQ(meldung(uu::sammle_dokumente({t / "fehlt"}, {}, false, true)),
              "The folders contain no documents (PDF, Word, image).");
}

}  // namespace
