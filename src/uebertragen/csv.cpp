/*
 * Converts between semicolon-separated text and its fields. Reading takes two stages:
 * zerlege_zeilen cuts a whole file at line feeds without looking at quotes, then csv_felder walks
 * one such line with a flag for being inside quotes. csv_feld is the writing side, and csv_felder
 * turns its result back into the same text.
 */
#include "uebertragen/csv.h"

#include "gemein/csv.h"

namespace uebertragen {

std::vector<std::string> csv_felder(std::string_view zeile) {
    std::vector<std::string> felder;
    std::string feld;
    bool in_anfuehrung = false;
    for (std::size_t i = 0; i < zeile.size(); ++i) {
        const char c = zeile[i];
        if (in_anfuehrung) {
            if (c != '"') {
                feld += c;
            } else if (i + 1 < zeile.size() && zeile[i + 1] == '"') {
                // The pair stands for one quote, so the second is stepped over: the field "a""b"
                // reads as a"b.
                feld += '"';
                ++i;
            } else {
                in_anfuehrung = false;
            }
        } else if (c == '"' && feld.empty()) {
            in_anfuehrung = true;
        } else if (c == ';') {
            felder.push_back(std::move(feld));
            // A moved-from string has unspecified content, and the next field must start empty.
            feld.clear();
        } else {
            feld += c;
        }
    }
    felder.push_back(std::move(feld));
    return felder;
}

std::string csv_feld(std::string_view text) {
    std::string feld;
    feld.reserve(text.size() + 2);
    feld += '"';
    for (const char c : text) {
        if (c == '"') feld += '"';
        feld += c;
    }
    feld += '"';
    return feld;
}

// The resulting lines are views into the caller's buffer, which must outlive them.
std::vector<Textzeile> zerlege_zeilen(std::string_view text) {
    while (text.starts_with(gemein::CSV_BOM)) text.remove_prefix(gemein::CSV_BOM.size());
    std::vector<Textzeile> zeilen;
    while (!text.empty()) {
        const std::size_t ende = text.find('\n');
        if (ende == std::string_view::npos) {
            zeilen.push_back({text, false});
            break;
        }
        std::string_view zeile = text.substr(0, ende);
        if (zeile.ends_with('\r')) zeile.remove_suffix(1);
        zeilen.push_back({zeile, true});
        text.remove_prefix(ende + 1);
    }
    return zeilen;
}

}  // namespace uebertragen
