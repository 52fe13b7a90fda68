#pragma once
// Section 3 of the archive screen: the plan for review (counts, the folder tree with every planned
// file) and the row of plan buttons below it. Nothing here changes the plan.
#include <cstddef>
#include <memory>
#include <string>

#include "archiv/plan.h"
#include "ui/archiv/plangruppen.h"

namespace ui::archiv {

// The section, drawn from the plan copy of this frame.
void abschnitt_plan(Planansicht& ansicht, const std::shared_ptr<const ::archiv::Plan>& plan);

// The chips: files and folders, then each special kind that occurs, in its colour.
void plan_sonderordner(const Plangruppen& gruppen);
// The folder tree in a scroll area of at most 420 points; only rows in sight are laid out.
void plan_ordnerbaum(Planansicht& ansicht, const Plangruppen& gruppen);
// One row of an opened folder.
void plan_dateizeile(const ::archiv::PlanEintrag& eintrag);
// The header of a folder group; true when it was clicked. The folder's text is drawn as it is and
// is its identity: no character in it has a meaning for the toolkit.
bool plan_ordnerkopf(const Plangruppe& gruppe, bool offen);

// "Neues Archiv anlegen", "Neu planen", "Plan als CSV speichern", in a row disabled while busy.
void zeile_plan_knoepfe(bool beschaeftigt, std::string& aktion);
void plan_knoepfe(std::string& aktion);

}  // namespace ui::archiv
