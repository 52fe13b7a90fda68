#pragma once
// The rename screen's analysis job: lists the chosen documents, makes one suggestion row per
// document and fills each with a name, keywords and summary from the analysis of one document,
// or with the reason why there is none. Runs without a window: the screen only reads the rows.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "einstellungen/settings.h"
#include "inhalt/inhalt.h"
#include "job/job.h"
#include "ui/umbenennen/vorschlag.h"

namespace ui::umbenennen {

// What the user chose on the rename screen, copied when the job starts.
struct Dokumentauswahl {
    std::vector<std::filesystem::path> ordner;
    std::vector<std::filesystem::path> dateien;
    bool unterordner = false;
    bool nur_frische = true;  // in the folders, only names like a scanner's that are not yet named
};

// The job body the rename screen starts for "Analysieren". The documents are gathered here, on the
// job's thread (sammle_dokumente lists whole folder trees, which must not hold up the window);
// then the row list is replaced by one new row per document and analysiere_dokumente runs. With
// nothing to analyse the job ends failed with the reason as its summary (the screen shows it in
// the status line), and the rows stay as they were.
void analysiere_auswahl(const job::Absender& an, const std::atomic<bool>& abbrechen, const Dokumentauswahl& auswahl,
                        const Settings& settings, bool bekannte_uebernehmen, bool nur_name,
                        inhalt::Texterkennung texterkennung, const Vorschlagsliste& vorschlaege);

// The analysis of rows already made: document i belongs to the row made for it (row i as a rule).
// Workers as the parallel setting asks (at most 16); the memory is saved at the end. Rows no worker
// reached because of a cancel, and rows whose request the cancel stopped, become NichtAnalysiert.
void analysiere_dokumente(const job::Absender& an, const std::atomic<bool>& abbrechen,
                          const std::vector<std::filesystem::path>& dokumente, const Settings& settings,
                          bool bekannte_uebernehmen, bool nur_name, inhalt::Texterkennung texterkennung,
                          const Vorschlagsliste& vorschlaege);

// What one worker needs for the next document.
struct Analyseauftrag {
    const job::Absender& an;
    const std::atomic<bool>& abbrechen;
    const std::vector<std::filesystem::path>& dokumente;
    const Settings& settings;
    bool bekannte_uebernehmen;
    bool nur_name;
    inhalt::Texterkennung texterkennung;
    const Vorschlagsliste& vorschlaege;
};

// Analyses document i and writes its row under the list's lock: Bereit with the suggestion,
// NichtErkennbar, or Analysefehler with a Fehler log line.
void analysiere_naechste(const Analyseauftrag& auftrag, std::size_t i);

}  // namespace ui::umbenennen
