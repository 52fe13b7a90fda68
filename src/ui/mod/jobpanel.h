#pragma once
// The panel under a screen that shows its job: progress and cancel while it runs, the summary when
// it has ended, and the log in both cases. Drawing it applies the job's messages.
#include <optional>
#include <string_view>
#include <vector>

#include "job/job.h"

namespace ui {

// Applies the messages of the job in the slot and draws the panel (nothing for an empty slot).
// The key ("umb", "arch", "uebertrag") keeps the log section's open state and scroll position
// per screen. True while the job runs or when this call applied a message: the caller asks for
// another frame.
bool jobpanel(std::optional<job::Job>& slot, const char* schluessel);

// The parts of the panel.
void jobpanel_inhalt(job::Job& job, const char* schluessel);
void jobpanel_knoepfe(job::Job& job);
void jobpanel_protokoll(const job::Job& job, const char* schluessel);
void jobpanel_protokollzeilen(const std::vector<job::Protokollzeile>& zeilen);
void protokollzeile(const job::Protokollzeile& zeile);

// A note box (ui::abschnitt) with the sign and colour the panel gives a job of that ending.
void ergebnisabschnitt(job::Ausgang ausgang, std::string_view text);

// "Abbrechen": a click sets the job's cancel flag (again and again: the same as once).
bool knopf_abbrechen(job::Job& job);

}  // namespace ui
