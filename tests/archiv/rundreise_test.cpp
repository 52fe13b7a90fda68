// The whole road on a made archive: plan (built here) → create → check → transfer → undo, each step
// through the job body the screens start. After the undo every original has its old name, bytes and
// modification time again, the copies still equal their originals, and the journal follows the
// names both ways.
#include <gtest/gtest.h>

#include <algorithm>

#include "archiv/journal.h"
#include "dateien/md5.h"
#include "einstellungen/sprache.h"
#include "hilfe/jobtest.h"
#include "hilfe/musterarchiv.h"
#include "hilfe/temp.h"
#include "tags/tags.h"
#include "uebertragen/protokoll.h"
#include "ui/archiv/anlegen_job.h"
#include "ui/uebertragen/jobs.h"

namespace fs = std::filesystem;
using testhilfe::lies_datei;

namespace {

// Reads the journal afresh from disk on each call, so a comparison sees what a job has saved. The
// keys keep the order of the journal's own container; nothing sorts them here, although the test
// compares them with sorted lists.
std::vector<std::string> journal_schluessel(const fs::path& archiv) {
    std::vector<std::string> schluessel;
    for (const auto& [rel, e] : archiv::lade_journal(archiv).eintraege) schluessel.push_back(rel);
    return schluessel;
}

// The transfer logs of the data folder (other tests of this program may have left some).
std::vector<fs::path> protokolle() {
    // With the error code passed in, a log folder that can't be opened gives an empty list instead
    // of an exception. The order of the paths is unspecified, so callers may search the list but
    // not rely on positions.
    std::vector<fs::path> pfade;
    std::error_code fehler;
    for (const auto& e : fs::directory_iterator(uebertragen::protokollordner(), fehler)) pfade.push_back(e.path());
    return pfade;
}

// Calls a job body directly and waits for it, with the channel and a cancel flag that stays false
// placed before the job's own arguments. Error lines fail the test without stopping it, so the
// result text still reaches the caller's comparison; a job that reports no result yields "".
template <class Rumpf, class... A>
std::string fuehre_aus(Rumpf rumpf, A&&... eingaben) {
    testhilfe::Kanal kanal;
    std::atomic<bool> abbrechen{false};
    rumpf(kanal.an, abbrechen, std::forward<A>(eingaben)...);
    EXPECT_EQ(kanal.fehlerzeilen(), 0u);
    return kanal.hole().ergebnis.value_or("");
}

}  // namespace

TEST(Rundreise, AnlegenPruefenUebertragenRueckgaengig) {
    // The expected messages below are the German ones, and this switch is global.
    einstellungen::ENGLISCH = false;
    testhilfe::frischer_zustand();
    testhilfe::TempOrdner t;
    const testhilfe::Musterarchiv a = testhilfe::baue_musterarchiv(t.pfad);
    // The old archive's journal knows every file under its old path.
    archiv::Journal journal = archiv::lade_journal(a.alt);
    // Size and MD5 come from the sample's bytes in memory, not from the disk. The time is kept in
    // whole seconds; the nanoseconds are dropped.
    for (const auto& d : a.dateien) {
        archiv::Eintrag e;
        e.rel = d.rel;
        e.groesse = d.bytes.size();
        e.geaendert = d.geaendert.tv_sec;
        e.md5 = dateien::md5_text(d.bytes);
        archiv::trage_ein(journal, e);
    }
    ASSERT_TRUE(archiv::speichere_journal(journal));
    std::vector<std::string> alte_schluessel;
    for (const auto& d : a.dateien) alte_schluessel.push_back(d.rel);
    // Sorted because the comparison after the undo goes element by element.
    std::sort(alte_schluessel.begin(), alte_schluessel.end());

    // Create.
    Settings settings;
    auto angelegt = ui::neuer_platz<std::optional<ui::archiv::Angelegt>>();
    auto plan = ui::neuer_platz<std::shared_ptr<archiv::Plan>>();
    // The slot goes in filled, and the job has to empty it: that is what the check for an empty
    // plan after the run is about.
    plan->wert = std::make_shared<archiv::Plan>(a.plan);
    EXPECT_EQ(fuehre_aus(ui::archiv::lege_archiv_an, a.plan, settings, angelegt, plan, false),
              "9 Dateien kopiert, 0 Fehler – Original unverändert");
    EXPECT_EQ(angelegt->wert, ui::archiv::Angelegt{a.neu});
    EXPECT_FALSE(plan->wert);
    EXPECT_EQ(lies_datei(a.neu / "_Aktenlotse-Bericht.csv"), testhilfe::musterbericht());
    const std::string struktur = lies_datei(a.neu / "_Ordnerstruktur.txt");
    // This line contains the temporary folder's path, so the expected text is put together at run
    // time.
    EXPECT_EQ(struktur.substr(0, struktur.find('\n')), "Neu geordnet aus: " + a.alt.string());
    EXPECT_NE(struktur.find("\n\nFinanzen/Bank\n    Kontoauszüge und Bankbriefe\n\nWohnen\n    Miete und Nebenkosten\n\n"
                            "_Unklar\n"),
              std::string::npos);
    const std::string chronik = lies_datei(a.neu / "_Chronik.html");
    // Months and the days within them run newest first, so 2023-11-02 stands above 2023-11-01.
    // Links are percent-encoded as UTF-8 (ü becomes %C3%BC, a bracket %28) while the visible name
    // stays plain; descriptions are HTML-escaped, and a missing one leaves an empty cell. The
    // closing table tag in the expected text proves that no further rows follow.
    EXPECT_NE(chronik.find(
                  "<table id=t>"
                  "<tr class=m><td colspan=3>2024-05</td></tr>\n"
                  "<tr><td><a href=\"Finanzen/Bank/2024-05-03%20Kontoauszug%20Sparkasse%20Anna.pdf\">2024-05-03 "
                  "Kontoauszug Sparkasse Anna.pdf</a></td><td>Finanzen/Bank</td><td>Kontoauszug der Sparkasse für "
                  "Mai.</td></tr>\n"
                  "<tr class=m><td colspan=3>2024-02</td></tr>\n"
                  "<tr><td><a href=\"Finanzen/Bank/2024-02-01%20brief%20krankenkasse%20%282%29.pdf\">2024-02-01 brief "
                  "krankenkasse (2).pdf</a></td><td>Finanzen/Bank</td><td></td></tr>\n"
                  "<tr><td><a href=\"Finanzen/Bank/2024-02-01%20Brief%20Krankenkasse.pdf\">2024-02-01 Brief "
                  "Krankenkasse.pdf</a></td><td>Finanzen/Bank</td><td></td></tr>\n"
                  "<tr class=m><td colspan=3>2023-11</td></tr>\n"
                  "<tr><td><a href=\"Wohnen/2023-11-02%20Nebenkostenabrechnung%20M%C3%BCller.pdf\">2023-11-02 "
                  "Nebenkostenabrechnung Müller.pdf</a></td><td>Wohnen</td><td>Abrechnung der Nebenkosten 2023 "
                  "&lt;Hausverwaltung&gt;.</td></tr>\n"
                  "<tr><td><a href=\"Wohnen/2023-11-01%20Widerspruch%20M%C3%BCller.docx\">2023-11-01 Widerspruch "
                  "Müller.docx</a></td><td>Wohnen</td><td>Entwurf eines Widerspruchs.</td></tr>\n"
                  "</table>"),
              std::string::npos)
        << chronik;
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
    // Taken before the check and the transfer, as the reference for the end of the test. Names and
    // bytes are parallel lists: entry i of one belongs to entry i of the other.
    const auto kopien_vorher = testhilfe::dateien_in(a.neu);
    std::vector<std::string> kopie_bytes;
    for (const auto& k : kopien_vorher) kopie_bytes.push_back(lies_datei(a.neu / k));

    // Check.
    auto vorschau = ui::neuer_platz<std::shared_ptr<uebertragen::Vorschau>>();
    // 6 + 3 accounts for all 9 files: the six that get dated names in the list below, and the
    // three that keep theirs.
    EXPECT_EQ(fuehre_aus(ui::uebertragen::pruefe_vorschau, a.alt, a.neu, vorschau),
              "6 Dateien übertragbar, 3 schon erledigt, 0 nicht zuzuordnen – bitte Vorschau prüfen");
    // Must stop the test here, since the transfer dereferences this value.
    ASSERT_TRUE(vorschau->wert);

    // Transfer: every original renamed in its own folder; PDFs whose copy carries keywords or a
    // note get that tail, so original and copy are equal again.
    auto ergebnis = ui::neuer_platz<std::optional<ui::uebertragen::Ergebnistext>>();
    // Remembered before the run, so that its own log can be told from older ones afterwards.
    const auto protokolle_vorher = protokolle();
    const std::string lauf = fuehre_aus(ui::uebertragen::uebertrage_namen, *vorschau->wert, true, vorschau, ergebnis);
    EXPECT_TRUE(lauf.starts_with("6 Originale umbenannt, davon 2 mit Schlagwörtern, 0 Fehler")) << lauf;
    // In byte order, as both comparisons need it: capitals come before small letters, and "Anna
    // (2).pdf" before "Anna.pdf" because a space sorts before a dot.
    const std::vector<std::string> neue_namen = {
        "Fotos/IMG_0001.jpg",
        "Post/2023/2023-11-01 Widerspruch Müller.docx",
        "Post/2023/2023-11-02 Nebenkostenabrechnung Müller.pdf",
        "Post/2024-02-01 Brief Krankenkasse.pdf",
        "Post/2024-02-01 brief krankenkasse (2).pdf",
        "Post/2024-05-03 Kontoauszug Sparkasse Anna (2).pdf",
        "Post/2024-05-03 Kontoauszug Sparkasse Anna.pdf",
        "Privat/Tagebuch  alt.PDF",  // unchanged: its copy keeps the name
        "leer.txt",
    };
    EXPECT_EQ(testhilfe::dateien_in(a.alt), neue_namen);
    // Compared inside EXPECT_TRUE so that a failure doesn't print whole PDFs.
    EXPECT_TRUE(lies_datei(a.alt / "Post/2024-05-03 Kontoauszug Sparkasse Anna.pdf") ==
                lies_datei(a.neu / "Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf"));
    EXPECT_TRUE(tags::lies_vermerk(a.alt / "Post/2023/2023-11-02 Nebenkostenabrechnung Müller.pdf"));
    // This one is only renamed, its bytes stay as they were. Without the "(2)" its name would
    // differ from its neighbour's in upper and lower case alone.
    EXPECT_TRUE(lies_datei(a.alt / "Post/2024-02-01 brief krankenkasse (2).pdf") == a.datei("Post/brief.PDF").bytes);
    EXPECT_EQ(journal_schluessel(a.alt), neue_namen);

    // Undo from the run's log.
    std::vector<fs::path> neue;
    for (const auto& p : protokolle())
        if (std::find(protokolle_vorher.begin(), protokolle_vorher.end(), p) == protokolle_vorher.end()) neue.push_back(p);
    // Exactly one new log may exist; the undo below takes the first entry, so an empty list has to
    // end the test.
    ASSERT_EQ(neue.size(), 1u);
    // The undo is given the log and the result slot, but neither the preview nor the archive
    // folders.
    EXPECT_TRUE(fuehre_aus(ui::uebertragen::mache_rueckgaengig, neue[0], ergebnis)
                    .starts_with("Rückgängig: 6 Dateien zurück, 0 Fehler"));
    for (const auto& d : a.dateien) EXPECT_TRUE(a.unveraendert(d)) << d.rel;
    // The loop above finds every original again; the equal count rules out leftover extra files.
    EXPECT_EQ(testhilfe::dateien_in(a.alt).size(), a.dateien.size());
    EXPECT_EQ(journal_schluessel(a.alt), alte_schluessel);
    // The new archive is as it was made.
    EXPECT_EQ(testhilfe::dateien_in(a.neu), kopien_vorher);
    // The index runs over the two lists taken earlier, which have equal length, so it stays in
    // range even if the comparison of names has just failed.
    for (std::size_t i = 0; i < kopien_vorher.size(); ++i)
        EXPECT_TRUE(lies_datei(a.neu / kopien_vorher[i]) == kopie_bytes[i]) << kopien_vorher[i];
}
