#include "tags/vermerk_suche.h"

#include <string>

#include "analyse/records_json.h"
#include "gemein/text.h"

namespace tags {

namespace {

constexpr std::string_view SCHLUESSEL = "/Aktenlotse";

int hex_wert(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// The next character that is not white space, or none at the end.
std::optional<char32_t> naechstes_zeichen_ohne_leerraum(std::string_view s, std::size_t& pos) {
    while (pos < s.size()) {
        const char32_t c = gemein::naechstes_zeichen(s, pos);
        if (!gemein::ist_leerraum(c)) return c;
    }
    return std::nullopt;
}

}  // namespace

HexSchritt naechstes_hex_byte(std::string_view inhalt, std::size_t& pos) {
    const auto erstes = naechstes_zeichen_ohne_leerraum(inhalt, pos);
    if (!erstes) return {HexArt::Ende};
    if (*erstes >= 0x80) return {HexArt::Ungueltig};
    const auto zweites = naechstes_zeichen_ohne_leerraum(inhalt, pos);
    if (!zweites) return {HexArt::Ende};  // a single character left over
    if (*zweites >= 0x80) return {HexArt::Ungueltig};
    const int hoch = hex_wert(*erstes);
    const int tief = hex_wert(*zweites);
    if (hoch < 0 || tief < 0) return {HexArt::Ungueltig};
    return {HexArt::Byte, static_cast<std::uint8_t>(hoch * 16 + tief)};
}

std::optional<analyse::Ergebnis> letzter_vermerk(std::string_view text) {
    std::optional<analyse::Ergebnis> kandidat;
    // The first ">" at or after a position; occurrences are visited left to right, so one search
    // serves every occurrence before it and hostile input stays linear.
    std::size_t schliessend = 0;
    bool schliessend_bekannt = false;
    std::string bytes;
    for (std::size_t fund = text.find(SCHLUESSEL); fund != std::string_view::npos;
         fund = text.find(SCHLUESSEL, fund)) {
        fund += SCHLUESSEL.size();
        std::size_t pos = fund;
        const auto naechstes = naechstes_zeichen_ohne_leerraum(text, pos);
        if (!naechstes || *naechstes != '<') continue;
        const std::size_t oeffnend = pos;  // just behind "<"
        if (!schliessend_bekannt || schliessend < oeffnend) {
            schliessend = text.find('>', oeffnend);
            schliessend_bekannt = true;
        }
        if (schliessend == std::string_view::npos) break;  // no later occurrence can close either
        // Decoding stops at the first bad pair, at the latest at the "/" of a later occurrence.
        const std::string_view inhalt = text.substr(oeffnend, schliessend - oeffnend);
        bytes.clear();
        std::size_t i = 0;
        bool gueltig = true;
        while (true) {
            const HexSchritt schritt = naechstes_hex_byte(inhalt, i);
            if (schritt.art == HexArt::Ende) break;
            if (schritt.art == HexArt::Ungueltig) {
                gueltig = false;
                break;
            }
            bytes += static_cast<char>(schritt.byte);
        }
        if (!gueltig) continue;
        auto vermerk = analyse::lies_vermerk_bytes(bytes);
        if (vermerk.ok() && vermerk->v == 1) kandidat = std::move(vermerk->ergebnis);
    }
    return kandidat;
}

}  // namespace tags
