// The chronicle's search field, typed into in a real browser engine.
#include <gtest/gtest.h>

#include "archiv/chronik.h"
#include "hilfe/browser.h"
#include "hilfe/temp.h"

namespace fs = std::filesystem;
using namespace archiv;

namespace {

// Text of every row shown now; a month row as "# text".
std::vector<std::string> sichtbare_zeilen(testhilfe::Browser& b) {
    // A row hidden by the filter has no layout boxes, so getClientRects is empty for it.
    // textContent gives the text after entities are decoded, and cell 0 is the file name, or the
    // heading in a month row.
    const auto zeilen = b.werte_aus(
        "Array.from(document.getElementById('t').rows)"
        ".filter(r => r.getClientRects().length > 0)"
        ".map(r => (r.className === 'm' ? '# ' : '') + r.cells[0].textContent)");
    std::vector<std::string> texte;
    for (const auto& z : zeilen) texte.push_back(z.get<std::string>());
    return texte;
}

PlanEintrag mit_zusammenfassung(std::string text) {
    PlanEintrag e;
    e.zusammenfassung = std::move(text);
    return e;
}

}  // namespace

TEST(ChronikImBrowser, SucheFiltertZeilenUndMonate) {
    // A browser that can't be started fails the test with its reason rather than skipping it.
    std::string fehler;
    auto browser = testhilfe::Browser::starte(fehler);
    ASSERT_TRUE(browser) << fehler;

    // The chronicle list below holds pointers into this vector, so it must stay unchanged until
    // the page has been built.
    const std::vector<PlanEintrag> eintraege = {
        mit_zusammenfassung("Kontoauszug der Sparkasse"), mit_zusammenfassung("Zinsen <2023> & Gebühren"),
        mit_zusammenfassung("Nebenkosten"), mit_zusammenfassung("Jahresabrechnung Strom"),
        mit_zusammenfassung("Mietvertrag")};
    // Chosen so that one word is never enough: "bank" is in the first two rows, in differing case,
    // and "2023" in the second, third and fourth. Only the second row has both.
    const std::vector<ChronikDatei> dateien = {
        {"Finanzen/Bank/2024-01-31 Kontoauszug Sparkasse.pdf", &eintraege[0]},
        {"Finanzen/BANK/2023-12-31 Zinsbescheinigung.pdf", &eintraege[1]},
        {"Wohnen/2023-11-02 Abrechnung Müller.pdf", &eintraege[2]},
        {"Energie/2023-03-01 Rechnung Stadtwerke.pdf", &eintraege[3]},
        {"Wohnen/Vertrag Miete.pdf", &eintraege[4]}};
    testhilfe::TempOrdner t;
    testhilfe::schreibe_datei(t / "_Chronik.html", chronik_html(dateien));
    ASSERT_TRUE(browser->oeffne(t / "_Chronik.html"));

    using V = std::vector<std::string>;
    // Newest first, with the undated name on top since letters sort above digits.
    const V alle = {"# Vertrag",
                    "Vertrag Miete.pdf",
                    "# 2024-01",
                    "2024-01-31 Kontoauszug Sparkasse.pdf",
                    "# 2023-12",
                    "2023-12-31 Zinsbescheinigung.pdf",
                    "# 2023-11",
                    "2023-11-02 Abrechnung Müller.pdf",
                    "# 2023-03",
                    "2023-03-01 Rechnung Stadtwerke.pdf"};
    EXPECT_EQ(sichtbare_zeilen(*browser), alle);
    EXPECT_EQ(browser->werte_aus("document.getElementById('q').autofocus"), true);

    // Both words, in any case, anywhere in the row (name, folder, summary); month rows hide.
    browser->befehl("Runtime.evaluate", {{"expression", "document.getElementById('q').focus()"}});
    browser->tippe("bank 2023");
    EXPECT_EQ(sichtbare_zeilen(*browser), (V{"2023-12-31 Zinsbescheinigung.pdf"}));

    // Runs of white space and an umlaut in capitals; words from the summary with escaped characters.
    for (int i = 0; i < 9; ++i) browser->taste("Backspace", 8);
    // Blanks at the ends and in between must not count as words. "müller" is in the file name and
    // "nebenkosten" in the summary, so the words are matched across cells.
    browser->tippe("  MÜLLER   nebenkosten ");
    EXPECT_EQ(sichtbare_zeilen(*browser), (V{"2023-11-02 Abrechnung Müller.pdf"}));
    browser->befehl("Runtime.evaluate", {{"expression", "document.getElementById('q').select()"}});
    // Typing replaces the selected text. The summary is stored in the page as "&lt;2023&gt;
    // &amp;", so this matches only if the filter compares the displayed text rather than the
    // markup.
    browser->tippe("<2023> & geb");
    EXPECT_EQ(sichtbare_zeilen(*browser), (V{"2023-12-31 Zinsbescheinigung.pdf"}));
    browser->befehl("Runtime.evaluate", {{"expression", "document.getElementById('q').select()"}});
    browser->tippe("nichts dergleichen");
    EXPECT_EQ(sichtbare_zeilen(*browser), V{});

    // Cleared, everything shows again.
    browser->befehl("Runtime.evaluate", {{"expression", "document.getElementById('q').select()"}});
    // A real key press on the selected text triggers the input event; setting the value from a
    // script would not, and the filter would not run.
    browser->taste("Backspace", 8);
    EXPECT_EQ(browser->werte_aus("document.getElementById('q').value"), "");
    EXPECT_EQ(sichtbare_zeilen(*browser), alle);

    // Links lead to the copies, relative to the page.
    EXPECT_EQ(browser->werte_aus("document.querySelector('a').getAttribute('href')"), "Wohnen/Vertrag%20Miete.pdf");
    EXPECT_EQ(browser->werte_aus("decodeURIComponent(document.querySelectorAll('a')[3].href)"),
              "file://" + (t / "Wohnen/2023-11-02 Abrechnung Müller.pdf").string());
}
