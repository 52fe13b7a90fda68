#pragma once
// Section 2 of the archive screen: model and effort, text recognition, the ways to save requests,
// kept names, the trial run, what the run will send and cost, and the plan button.
#include <cstdint>
#include <string>
#include <vector>

#include "archiv/bestand.h"
#include "claude/modelle.h"
#include "einstellungen/settings.h"
#include "ui/archiv/zustand.h"

namespace ui::archiv {

// The section, drawn from the inventory copy of this frame; writes "analysieren" when the plan
// button was clicked.
void abschnitt_analysieren(Settings& settings, const std::vector<claude::Modell>& modelle, ArchivZustand& zustand,
                           const ::archiv::Bestand& bestand, bool beschaeftigt, std::string& aktion);

// "Probelauf: nur die ersten" with its number field, held to 1 … 100,000 while ticked.
void probelauf(std::uint64_t& probelauf);
inline constexpr std::uint64_t PROBELAUF_VORGABE = 100;
inline constexpr std::uint64_t PROBELAUF_HOECHST = 100'000;

// The row of the plan button, disabled while busy; n is the number of files still to analyse.
void zeile_planen(std::uint64_t n, bool beschaeftigt, std::string& aktion);
void knopf_struktur_planen(std::uint64_t n, std::string& aktion);

}  // namespace ui::archiv
