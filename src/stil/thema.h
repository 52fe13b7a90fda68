#pragma once
// The look of the program in its dark and light variant: palette, widget states, text roles,
// spacing, and how all of it is written into the GUI toolkit's style.
#include <cstdint>

#include <imgui.h>

#include "stil/schriften.h"

namespace stil {

// Dark (nonzero) or light (zero) variant. Main thread only; every colour is chosen from it at the
// moment of drawing, so a flip shows in the next frame.
inline std::uint8_t DUNKEL = 0;

struct Palette {
    ImU32 text;               // all text without a colour of its own
    ImU32 akzent;             // heading icons, selected navigation, primary fill, hover border, links
    ImU32 nav_akzent;         // marker of the selected navigation button, header line
    ImU32 grau;               // hints, subtitles, icon-only buttons, status line
    ImU32 rot;                // warning button, errors
    ImU32 gruen;              // successes, explanations
    ImU32 bernstein;          // warnings in job logs
    ImU32 panel;              // navigation, status and central panels; faint background
    ImU32 erhoben;            // windows, pop-ups, cards, notice boxes
    ImU32 fuellung;           // interactive widgets at rest
    ImU32 fuellung_hover;     // under the pointer
    ImU32 fuellung_gedrueckt; // pressed, open combo boxes and menus
    ImU32 linie;              // separators, strokes of non-interactive frames
    ImU32 auswahl;            // background of selected text
    ImU32 nav_auswahl;        // fill of the selected navigation button
    ImU32 haupttext;          // text and icon on a primary button
    ImU32 spur;               // progress track, grey badge
    ImU32 fenster_rand;       // border of windows and pop-ups
    ImU32 cursor;             // text cursor
    ImU32 warntext;           // the toolkit's own warning text
    ImU32 fehlertext;         // the toolkit's own error text
    ImU32 code_hintergrund;   // background of code text
};

const Palette& palette(bool dunkel);
// The palette of the variant in force (DUNKEL).
inline const Palette& farben() { return palette(DUNKEL != 0); }

// The five states a widget is drawn in.
enum class Zustand : std::uint8_t { Passiv, Ruhend, Hover, Gedrueckt, Offen };

struct Zustandsstil {
    ImU32 fuellung;
    float rand_breite;  // 0: no border
    ImU32 rand;
    float vorder_breite;  // check marks, slider handles
    ImU32 vorder;
    float radius;
};

Zustandsstil zustandsstil(Zustand zustand, bool dunkel);

// The table of text roles; every widget that has no size of its own uses one of these.
enum class Textrolle : std::uint8_t { Ueberschrift, Text, Knopf, Klein, Monospace };

struct Textstil {
    float groesse;
    Familie familie;
};

Textstil textstil(Textrolle rolle);

// Writes the look of one variant into a style of the toolkit: colours, roundings, borders,
// spacing. Fields the look does not name stay as they were.
void fuelle_stil(bool dunkel, ImGuiStyle& stil);

// Applies the variant in DUNKEL to the given context (the current one when null).
void setze_thema(ImGuiContext* kontext);

// Where the border of a toolkit widget goes: around the whole item, or only around the square or
// circle of a check box or radio button (their item includes the label).
enum class Rahmenform : std::uint8_t { Ganz, Kaestchen, Kreis };

// Draws the border the widget states give to the last item (hover and a text field being edited:
// accent; pressed: white or black), for toolkit widgets that have no per-state border of their own.
void zustandsrahmen(Rahmenform form = Rahmenform::Ganz);

}  // namespace stil
