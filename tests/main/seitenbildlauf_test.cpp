// Each page keeps its own scroll position: scrolling one page does not move another.
#include <gtest/gtest.h>

#include "einstellungen/sprache.h"
#include "hilfe_gui/bildschirm.h"
#include "main/app.h"
#include "stil/thema.h"

TEST(Seitenbildlauf, JedeSeiteBehaeltIhreEigeneBildlaufposition) {
    guitest::Bildschirm b{ImVec2(1180.0f, 600.0f)};  // low enough that both pages scroll
    b.eigene_fenster = true;
    einstellungen::ENGLISCH = false;
    stil::DUNKEL = 0;
    stil::setze_thema(b.kontext);
    main::App app;
    app.speichere = [](const Settings&) -> gemein::Erfolg { return {}; };
    main::Rahmen rahmen;
    const guitest::Zeichnung zeichne = [&] { app.update(rahmen); };

    app.seite = main::Seite::Einstellungen;
    // Several frames, because ImGui learns content height and scroll range one frame late.
    b.bilder(3, zeichne);
    const auto oben = b.finde_erstes("Anthropic-API");
    ASSERT_TRUE(oben) << b.alles();

    app.seite = main::Seite::Umbenennen;
    b.bilder(3, zeichne);
    const auto vorher = b.finde_erstes("Was soll benannt werden?");
    ASSERT_TRUE(vorher) << b.alles();
    // ImGui sends the wheel to the window under the pointer, so the pointer must stand over the
    // page body first.
    b.maus_auf(ImVec2(700.0f, 350.0f));
    ImGui::GetIO().MouseWheel -= 20.0f;
    b.bilder(3, zeichne);
    const auto nachher = b.finde_erstes("Was soll benannt werden?");
    // A heading scrolled out of sight may not be found any more, which counts as scrolled too.
    // Without this check the final comparison would also pass if the wheel had moved nothing.
    EXPECT_TRUE(!nachher || nachher->min.y < vorher->min.y) << "the rename page did not scroll";

    app.seite = main::Seite::Einstellungen;
    b.bilder(3, zeichne);
    const auto wieder = b.finde_erstes("Anthropic-API");
    ASSERT_TRUE(wieder) << b.alles();
    EXPECT_FLOAT_EQ(wieder->min.y, oben->min.y);
}
