#pragma once
// The editor of a list of text pairs (people, fixed abbreviations): one row per pair with a
// remove button, and an add row.
#include <vector>

#include "einstellungen/settings.h"

namespace ui {

// Rows edit the pairs directly (untrimmed); the add button appends the trimmed new pair and
// empties it. At most one row is removed per frame, after all rows are drawn.
void paarliste(std::vector<::einstellungen::Paar>& paare, ::einstellungen::Paar& neu, const char* hinweis_1,
               const char* hinweis_2, float breite_1);
// One existing pair; true when its remove button was clicked.
bool paarliste_zeile(::einstellungen::Paar& paar, float breite_1);
void paarliste_neu(std::vector<::einstellungen::Paar>& paare, ::einstellungen::Paar& neu, const char* hinweis_1,
                   const char* hinweis_2, float breite_1);
// "Hinzufügen", enabled only when both new texts hold more than white space.
bool paarliste_knopf_hinzufuegen(const ::einstellungen::Paar& neu);

}  // namespace ui
