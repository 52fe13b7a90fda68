/*
 * Builds a file name from a document's description: helpers shape the single parts, neuer_name
 * joins the non-empty ones in a fixed order and sanitises the joined text once, and
 * neuer_dateiname adds the extension last.
 */
#include "analyse/neuer_name.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dateien/auflisten.h"
#include "dateien/bereinige_name.h"
#include "gemein/text.h"

namespace analyse {

namespace {

// A date that would leave no name, or a name the listing skips (hidden on Linux, or an Office lock
// file's), is no date.
std::string datumsteil(const std::string& datum) {
    std::string d = gemein::trimme(datum);
    // Only the test uses the sanitised copy; the date itself is sanitised later with the whole
    // name. It comes first there, so a leading "." would hide the file.
    const std::string bereinigt = dateien::bereinige_name(d, dateien::DATEINAME_ZEICHEN);
    if (bereinigt.empty() || dateien::wird_uebergangen(bereinigt)) return PLATZHALTER_DATUM;
    return d;
}

std::string themateil(const Info& info, std::optional<std::uint64_t> seiten) {
    std::string thema = gemein::trimme(info.thema);
    // The outer trim matters for an empty topic: with 12 pages " 12 Seiten" becomes "12 Seiten".
    if (info.sammelscan && seiten) thema = gemein::trimme(fmt::format("{} {} Seiten", thema, *seiten));
    return thema;
}

std::string personenteil(const std::vector<std::string>& personen) {
    std::string aus;
    for (const std::string& p : personen) {
        std::string kurz = gemein::trimme(p);
        // Skipped before the separator is added, so "A", " ", "B" gives "A-B".
        if (kurz.empty()) continue;
        if (!aus.empty()) aus += '-';
        aus += kurz;
    }
    return aus;
}

}  // namespace

std::string neuer_name(const Info& info, std::optional<std::uint64_t> seiten) {
    std::string absender = gemein::trimme(info.absender);
    // Trimmed first, so outer blanks do not turn into hyphens.
    std::replace(absender.begin(), absender.end(), ' ', '-');

    const std::string teile[] = {
        datumsteil(info.datum),
        info.sammelscan ? std::string("Sammelscan") : gemein::trimme(info.art),
        themateil(info, seiten),
        absender,
        personenteil(info.personen),
    };
    std::string name;
    for (const std::string& teil : teile) {
        if (teil.empty()) continue;
        if (!name.empty()) name += ' ';
        name += teil;
    }
    return dateien::bereinige_name(name, dateien::DATEINAME_ZEICHEN);
}

std::string neuer_dateiname(const Info& info, std::optional<std::uint64_t> seiten, std::string_view endung) {
    std::string name = dateien::bereinige_sichtbar(neuer_name(info, seiten), dateien::DATEINAME_ZEICHEN, endung);
    // The extension is expected without its dot.
    if (!endung.empty()) name += "." + std::string(endung);
    return name;
}

}  // namespace analyse
