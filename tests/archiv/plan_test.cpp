/*
 * Pins the byte, CSV word and special folder of the PlanArt values and the defaults of
 * ArchivOptionen, and checks that melde puts an info line into a job's log. The line travels
 * through a channel and reaches the log only once hole_nachrichten is called.
 */
#include <gtest/gtest.h>

#include "archiv/melde.h"
#include "archiv/plan.h"

namespace {

using namespace archiv;

TEST(PlanArtTest, BytesCsvWordsAndSpecialFolders) {
    struct Fall {
        PlanArt art;
        std::uint8_t byte;
        std::string_view wort;
        std::string_view ordner;
    };
    for (const Fall& f : {Fall{PlanArt::Normal, 0, "", ""}, Fall{PlanArt::Unklar, 1, "unklar", "_Unklar"},
                          Fall{PlanArt::NichtLesbar, 2, "nicht lesbar", "_Nicht lesbar"},
                          Fall{PlanArt::Sammelscan, 3, "Sammelscan", "_Sammelscans zur Durchsicht"},
                          Fall{PlanArt::Doppelt, 4, "doppelt", "_Doppelte Dateien"},
                          Fall{PlanArt::Unveraendert, 5, "unver\xc3\xa4ndert", ""}}) {
        EXPECT_EQ(als_byte(f.art), f.byte);
        EXPECT_EQ(planart_aus(f.byte), f.art);
        EXPECT_EQ(csv_wort(f.art), f.wort);
        EXPECT_EQ(sonderordner(f.art), f.ordner);
    }
    // One past the highest byte in use: an unknown value gives nothing back and is not mapped to
    // some kind.
    EXPECT_EQ(planart_aus(6), std::nullopt);
    EXPECT_EQ(ArchivOptionen{}, (ArchivOptionen{{}, true, false, true}));
}

TEST(MeldeTest, SendsAnInfoLineAndIgnoresAJobThatIsGone) {
    auto [an, empfaenger] = job::neuer_kanal<job::Nachricht>();
    job::Job j;
    j.empfaenger = std::move(empfaenger);
    melde(an, "Kosten", "1/2");
    j.hole_nachrichten();
    ASSERT_EQ(j.protokoll.size(), 1u);
    EXPECT_EQ(j.protokoll[0], (job::Protokollzeile{"Kosten", "1/2", job::ProtokollArt::Info}));
    // The new Job replaces the receiving end, so the next melde has nobody to send to and must
    // simply return.
    j = job::Job{};  // replaced on its screen
    melde(an, "verloren", "");
}

}  // namespace
