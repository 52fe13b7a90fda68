/*
 * Splits paths at "/" without touching the file system; letzte_komponente builds on komponenten
 * and rejects last parts that name no entry of their own.
 */
#include "dateien/pfadteile.h"

#include "gemein/text.h"

namespace dateien {

std::vector<std::string_view> komponenten(std::string_view pfad) {
    std::vector<std::string_view> teile;
    std::size_t i = 0;
    if (!pfad.empty() && pfad[0] == '/') {
        teile.push_back(pfad.substr(0, 1));
        while (i < pfad.size() && pfad[i] == '/') ++i;
    }
    // Only a "." at position 0 of a relative path stays: "./a//b/." gives ".", "a", "b", while
    // "/./a" gives "/", "a".
    const bool relativ = teile.empty();
    while (i < pfad.size()) {
        std::size_t ende = pfad.find('/', i);
        if (ende == std::string_view::npos) ende = pfad.size();
        std::string_view teil = pfad.substr(i, ende - i);
        if (teil != "." || (relativ && i == 0)) teile.push_back(teil);
        i = ende;
        while (i < pfad.size() && pfad[i] == '/') ++i;
    }
    return teile;
}

std::optional<std::string_view> letzte_komponente(std::string_view pfad) {
    auto teile = komponenten(pfad);
    if (teile.empty()) return std::nullopt;
    std::string_view letzte = teile.back();
    // A trailing "." is already gone here, so "a/." yields "a"; "." is left only when it is the
    // whole path.
    if (letzte == "/" || letzte == "." || letzte == "..") return std::nullopt;
    return letzte;
}

std::string pfadtext(const std::filesystem::path& pfad) { return gemein::utf8_verlustbehaftet(pfad.native()); }

}  // namespace dateien
