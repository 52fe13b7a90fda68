/*
 * Checks how neuer_name and neuer_dateiname turn the parts of an Info into a file name. Parts
 * appear in the order date, kind, topic, sender, persons; empty ones drop out and an unusable date
 * becomes "XXXX-XX-XX". The first table covers ordinary input, the later tests cover names that
 * would be hidden, reserved, read as a path or too long.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analyse/neuer_name.h"
#include "dateien/bereinige_name.h"
#include "gemein/text.h"

using analyse::Info;
using analyse::neuer_name;

namespace {

Info info(std::string datum, std::string art, std::string thema, std::string absender,
          std::vector<std::string> personen, bool sammelscan = false) {
    Info i;
    i.datum = std::move(datum);
    i.art = std::move(art);
    i.thema = std::move(thema);
    i.absender = std::move(absender);
    i.personen = std::move(personen);
    i.sammelscan = sammelscan;
    return i;
}

// An empty seiten stands for an unknown page count, which leaves the count out even for a bulk
// scan.
struct Fall {
    Info info;
    std::optional<std::uint64_t> seiten;
    std::string erwartet;
};

}  // namespace

// Spaces inside the sender become hyphens, those inside the topic stay. Persons are joined by
// hyphens, blank ones are skipped, and a space within one is kept ("A B"). For a bulk scan
// "Sammelscan" takes the place of the kind, so "Brief" does not appear.
TEST(NeuerName, Tabelle) {
    const std::vector<Fall> faelle = {
        {Info{}, std::nullopt, "XXXX-XX-XX"},
        {info("2024-03-07", "Rechnung", "Strom Jahresabrechnung", "Stadtwerke Musterstadt", {"MM", "   ", "AB"}),
         std::nullopt, "2024-03-07 Rechnung Strom Jahresabrechnung Stadtwerke-Musterstadt MM-AB"},
        {info("2024-03-07", "Rechnung", "Strom Jahresabrechnung", "Stadtwerke Musterstadt", {"MM", "A B"}),
         std::nullopt, "2024-03-07 Rechnung Strom Jahresabrechnung Stadtwerke-Musterstadt MM-A B"},
        {info("", "Brief", "Post", "", {}, true), 12, "XXXX-XX-XX Sammelscan Post 12 Seiten"},
        {info("", "Brief", "Post", "", {}, true), std::nullopt, "XXXX-XX-XX Sammelscan Post"},
        {info("", "Brief", "", "", {}, true), 12, "XXXX-XX-XX Sammelscan 12 Seiten"},
        {info("2024-05-XX", "Brief", "", "Bau & Boden GmbH", {}), std::nullopt, "2024-05-XX Brief Bau-&-Boden-GmbH"},
        // Without a bulk scan the page count is not named.
        {info(" 2023-01-02 ", " Bescheid ", " Grundsteuer ", " Stadt ", {" JK "}), 3,
         "2023-01-02 Bescheid Grundsteuer Stadt JK"},
        // Claude's date form is kept as written.
        {info("März 2024", "Brief", "", "", {}), std::nullopt, "März 2024 Brief"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(neuer_name(f.info, f.seiten), f.erwartet) << f.erwartet;
}

TEST(NeuerName, NieLeerUndNieVersteckt) {
    // A name of nothing would give the file ".pdf", one beginning with "." a hidden file and one
    // beginning with "~$" a lock file, both skipped by the listing: such a date counts as unknown.
    const std::vector<Fall> faelle = {
        {info("...", "", "", "", {}), std::nullopt, "XXXX-XX-XX"},
        {info("???", "", "", "", {}), std::nullopt, "XXXX-XX-XX"},
        {info("..", "Brief", "", "", {}), std::nullopt, "XXXX-XX-XX Brief"},
        {info(".2024-01-01", "Brief", "", "", {}), std::nullopt, "XXXX-XX-XX Brief"},
        {info("~$2024", "Brief", "", "", {}), std::nullopt, "XXXX-XX-XX Brief"},
        {info("\x01", "", "", "", {" "}), std::nullopt, "XXXX-XX-XX"},
        {info("2024-01-01", "...", "-", ".", {}), std::nullopt, "2024-01-01"},
    };
    for (const Fall& f : faelle) EXPECT_EQ(neuer_name(f.info, f.seiten), f.erwartet) << f.erwartet;
}

// The underscore is added only where stem and extension together give a system file's name:
// "desktop" with "ini" changes, with "pdf" it does not. Invisible characters go before the leading
// dot is judged, so U+200B followed by ".2024" counts as an unknown date.
TEST(NeuerName, DateinameBleibtFuerDieListeSichtbar) {
    const struct {
        Info info;
        std::string endung, erwartet;
    } faelle[] = {
        {info("desktop", "", "", "", {}), "ini", "desktop_.ini"},
        {info("Thumbs", "", "", "", {}), "db", "Thumbs_.db"},
        {info("desktop", "", "", "", {}), "pdf", "desktop.pdf"},
        {info("desktop.ini", "", "", "", {}), "", "XXXX-XX-XX"},
        {info("desktop", "", "", "", {}), "", "desktop"},
        {info("2024-01-01", "Brief", "", "", {}), "pdf", "2024-01-01 Brief.pdf"},
        {info("\u200B.2024", "Brief", "", "", {}), "pdf", "XXXX-XX-XX Brief.pdf"},
        {info("2024-01-01", "Brief", "\u202Egnp.exe", "Amt\u2066", {"A\u200BB"}), "pdf", "2024-01-01 Brief gnp.exe Amt AB.pdf"},
    };
    for (const auto& f : faelle) EXPECT_EQ(analyse::neuer_dateiname(f.info, std::nullopt, f.endung), f.erwartet) << f.erwartet;
}

// Slash, backslash and colon each become a hyphen, so "C:\" turns into "C--" and the whole answer
// stays a single path component.
TEST(NeuerName, AntwortTeileWerdenKeinPfad) {
    const std::string name =
        neuer_name(info("2024-01-01", "Brief", "../../etc", "C:\\Windows\\System32", {"A/B"}), std::nullopt);
    EXPECT_EQ(name, "2024-01-01 Brief ..-..-etc C--Windows-System32 A-B");
}

TEST(NeuerName, LangeNamenPassenInsLimit) {
    std::string thema;
    // 100 characters of four bytes make a name of 121 characters but 421 bytes, so here the byte
    // limit has to cut, not the character limit.
    for (int k = 0; k < 100; ++k) thema += "\U0001F4C4";
    const std::string name = neuer_name(info("2024-01-01", "Brief", thema, "Amt", {}), std::nullopt);
    EXPECT_LE(name.size(), dateien::NAME_MAX_BYTES);
    EXPECT_TRUE(name.starts_with("2024-01-01 Brief \U0001F4C4"));

    // The reverse case: 211 one-byte characters fit into 255 bytes and are cut to 140 characters.
    const std::string lang = neuer_name(info("2024-01-01", std::string(200, 'x'), "", "", {}), std::nullopt);
    EXPECT_EQ(gemein::zeichenzahl(lang), 140u);
}
