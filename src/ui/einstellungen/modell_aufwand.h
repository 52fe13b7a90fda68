#pragma once
// The model and effort row, shown on the settings, rename and archive screens.
#include <string>
#include <vector>

#include "claude/modelle.h"
#include "einstellungen/settings.h"

namespace ui {

// Text of the closed model choice: the display name of the first listed model with the stored
// id, else the id itself.
std::string modellbezeichnung(const std::string& modell, const std::vector<claude::Modell>& modelle);
// "Niedrig – schnell, günstig" … in the language in force.
const char* aufwandbezeichnung(::einstellungen::Aufwand aufwand);

// Sparkles icon, "Modell" with its combo box, "Aufwand" with its combo box. Edits modell and
// aufwand only.
void modell_aufwand(Settings& settings, const std::vector<claude::Modell>& modelle);
void modell_aufwand_zeile(Settings& settings, const std::vector<claude::Modell>& modelle);
// Contents of the two open combo boxes.
void modellauswahl(std::string& modell, const std::vector<claude::Modell>& modelle);
void aufwandauswahl(::einstellungen::Aufwand& aufwand);

}  // namespace ui
