#pragma once
// Layout helpers the toolkit lacks: a frame drawn behind content of unknown size, and a row whose
// items are centred vertically on one line.
#include <imgui.h>

namespace stil {

struct Rahmenstil {
    ImU32 fuellung = 0;
    ImU32 rand = 0;
    float rand_breite = 0.0f;
    float innen_links = 0.0f, innen_rechts = 0.0f, innen_oben = 0.0f, innen_unten = 0.0f;
    float radius = 0.0f;
    bool volle_breite = false;  // spans the width available; else as wide as its content
    float innenbreite = 0.0f;   // when above 0: the content is exactly this wide
};

// Starts a framed region: everything drawn until rahmen_ende sits inside the margins, wraps at
// the frame's inner right edge, and gets the fill and border painted behind it. Frames nest.
void rahmen_beginn(const Rahmenstil& stil);
void rahmen_ende();

// The card of a screen section (fill Raised background, 1-point Line border, margin 14,
// radius 4, as wide as the column).
Rahmenstil kartenstil();
void karte_beginn();
void karte_ende();

// A horizontal row of the given height whose items are centred on it. Call zeile_platz before
// each item (it sets the cursor) and zeile_merke after it; zeile_ende reserves the row.
struct Zeile {
    ImVec2 start;
    float hoehe = 0.0f;
    float x = 0.0f;      // right edge of the last item
    float unten = 0.0f;  // lowest edge of any item
    bool leer = true;
};

Zeile zeile_beginn(float hoehe);
// Places the cursor for an item of the given height, abstand points right of the previous one.
void zeile_platz(Zeile& z, float hoehe_element, float abstand);
// Places the cursor for an item of the given size at the row's right end.
void zeile_platz_rechts(Zeile& z, ImVec2 groesse_element);
void zeile_merke(Zeile& z);
void zeile_ende(Zeile& z);

// Items side by side that go on to the next line where the next one would pass the right edge.
struct Fluss {
    bool leer = true;
};
// Call before each item with its width: it is placed `abstand` right of the previous item when it
// fits there, else at the start of the next line.
void fluss_platz(Fluss& f, float breite, float abstand);

// Extra vertical space on top of the spacing between widgets.
void abstand(float punkte);

}  // namespace stil
