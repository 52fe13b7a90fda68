#pragma once
// The context menu of the program's text fields: paste, copy, cut.
#include <string>

namespace ui {

// Call right after the text field (ImGui::InputText on wert). A secondary click on the field
// opens the menu with "Einfügen", "Kopieren" and "Ausschneiden"; a click on one of them performs
// it on the field's selection (paste at the cursor or over the selection), gives the keyboard
// focus back to the field and closes the menu. Single-line fields take pasted line breaks out.
// A masked field (verdeckt) keeps its text off the clipboard: copy and cut do nothing there.
void textfeld_kontextmenue(std::string& wert, bool mehrzeilig = false, bool verdeckt = false);

}  // namespace ui
