#pragma once
// An editable list of paths, one row per entry with a remove button.
#include <filesystem>
#include <string_view>
#include <vector>

namespace ui {

// Empty list: the empty text at 12.5 in Muted grey. Otherwise one row per entry: the glyph at 13
// in Muted grey, the path at 12.5 in Text colour, the remove button at the row's right end. A
// removed entry is taken out after the last row, so it is gone from the next frame on.
void pfadliste(std::vector<std::filesystem::path>& pfade, char32_t zeichen, std::string_view leertext);

// The icon-only remove button ("Entfernen" as its tooltip); true when clicked.
bool knopf_entfernen();

// One row of such a list: the glyph at 13 in Muted grey, the text at 12.5 in Text colour, wrapped
// before the remove glyph, which sits at the row's right end with knopftext as its tooltip and is
// disabled unless knopf_aktiv. True when the button was clicked.
bool pfadliste_zeile(char32_t zeichen, std::string_view text, std::string_view knopftext, bool knopf_aktiv = true);

}  // namespace ui
