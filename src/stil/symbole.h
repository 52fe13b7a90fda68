#pragma once
// The icon glyphs of the program: private-use code points of the Lucide icon font.
#include <string>

namespace stil {

inline constexpr char32_t SYMBOL_DATEI_STIFT = 0xE320;     // file-pen-line: rename screen
inline constexpr char32_t SYMBOL_ORDNERBAUM = 0xE33C;      // folder-tree: archive screen
inline constexpr char32_t SYMBOL_KOPIE = 0xE09E;           // copy: transfer screen, paste
inline constexpr char32_t SYMBOL_ZAHNRAD = 0xE154;         // settings
inline constexpr char32_t SYMBOL_SONNE = 0xE178;           // sun: to the light variant
inline constexpr char32_t SYMBOL_MOND = 0xE11E;            // moon: to the dark variant
inline constexpr char32_t SYMBOL_STOPP = 0xE083;           // circle-stop: warning button
inline constexpr char32_t SYMBOL_KREUZ = 0xE084;           // circle-x: remove
inline constexpr char32_t SYMBOL_ORDNER_OFFEN = 0xE247;    // folder-open
inline constexpr char32_t SYMBOL_DATEI = 0xE0C0;           // file
inline constexpr char32_t SYMBOL_WARNDREIECK = 0xE193;     // alert-triangle: errors
inline constexpr char32_t SYMBOL_INFO = 0xE0F9;            // info
inline constexpr char32_t SYMBOL_HAKEN = 0xE07C;           // check-circle: successes
inline constexpr char32_t SYMBOL_SCHILD = 0xE1FF;          // shield-check: explanations
inline constexpr char32_t SYMBOL_AKTUALISIEREN = 0xE145;   // refresh-cw
inline constexpr char32_t SYMBOL_START = 0xE13C;           // play
inline constexpr char32_t SYMBOL_SPEICHERN = 0xE14D;       // save
inline constexpr char32_t SYMBOL_PLUS = 0xE13D;            // plus
inline constexpr char32_t SYMBOL_AUGE = 0xE0BA;            // eye
inline constexpr char32_t SYMBOL_EXTERN = 0xE0B9;          // external-link
inline constexpr char32_t SYMBOL_ETIKETT = 0xE17F;         // tag
inline constexpr char32_t SYMBOL_SCHLUESSEL = 0xE0FD;      // key
inline constexpr char32_t SYMBOL_FILTER = 0xE0DC;          // filter
inline constexpr char32_t SYMBOL_PERSONEN = 0xE1A4;        // users
inline constexpr char32_t SYMBOL_LISTE = 0xE106;           // list
inline constexpr char32_t SYMBOL_FUNKELN = 0xE412;         // sparkles: model and effort

inline constexpr char32_t ALLE_SYMBOLE[] = {
    SYMBOL_DATEI_STIFT, SYMBOL_ORDNERBAUM, SYMBOL_KOPIE,     SYMBOL_ZAHNRAD,     SYMBOL_SONNE,
    SYMBOL_MOND,        SYMBOL_STOPP,      SYMBOL_KREUZ,     SYMBOL_ORDNER_OFFEN, SYMBOL_DATEI,
    SYMBOL_WARNDREIECK, SYMBOL_INFO,       SYMBOL_HAKEN,     SYMBOL_SCHILD,      SYMBOL_AKTUALISIEREN,
    SYMBOL_START,       SYMBOL_SPEICHERN,  SYMBOL_PLUS,      SYMBOL_AUGE,        SYMBOL_EXTERN,
    SYMBOL_ETIKETT,     SYMBOL_SCHLUESSEL, SYMBOL_FILTER,    SYMBOL_PERSONEN,    SYMBOL_LISTE,
    SYMBOL_FUNKELN,
};

// One code point as UTF-8.
std::string utf8(char32_t zeichen);

}  // namespace stil
