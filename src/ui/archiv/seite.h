#pragma once
// The archive screen: the note on how the new archive comes about, then its three numbered
// sections (folder, analysis and planning, the plan), the plan buttons and, after a creation, the
// result with "Öffnen". Drawn anew every frame from the screen's state.
#include <string>

#include "main/app.h"
#include "ui/archiv/zustand.h"

namespace ui::archiv {

// The body; writes at most one action ("erfassen", "analysieren", "anlegen", "csv") into the slot,
// the later one in drawing order when two were requested.
void seite(main::App& app, bool beschaeftigt, std::string& aktion);

// The note box of the new archive created last, naming the report files it holds, with its
// "Öffnen" (usable while busy).
void ergebnis_angelegt(const Angelegt& angelegt);

}  // namespace ui::archiv
