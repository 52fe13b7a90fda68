#pragma once
// Section 2 of the transfer screen: the checked preview with a badge per status, the rows of the
// pairs (only those in sight are laid out) and the transfer button.
#include <memory>
#include <string>

#include <imgui.h>

#include "uebertragen/records.h"
#include "ui/uebertragen/ansicht.h"

namespace ui::uebertragen {

// The section, drawn from the preview copy of this frame; writes "uebertragen" when the transfer
// button was clicked.
void abschnitt_vorschau(Vorschauansicht& ansicht, const std::shared_ptr<const ::uebertragen::Vorschau>& vorschau,
                        bool beschaeftigt, std::string& aktion);

void vorschau_zaehler(const Vorschauansicht& ansicht);
// The rows in a scroll area of at most 380 points, ending in "… weitere im Protokoll" when more
// pairs than rows are to be shown.
void vorschauliste(Vorschauansicht& ansicht);
void vorschauzeile(const ::uebertragen::Paar& paar);
void knopf_uebertragen(std::size_t anzahl, bool beschaeftigt, std::string& aktion);

// The colour of a status in badges (Ok green, grey, warning amber, error red).
ImU32 statusfarbe(::uebertragen::PaarStatus status);

}  // namespace ui::uebertragen
