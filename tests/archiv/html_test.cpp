/*
 * Checks the two kinds of escaping the HTML page needs, one for text and one for the parts of a
 * link.
 */
#include <gtest/gtest.h>

#include "archiv/html.h"

using archiv::html_maskiere;
using archiv::url_teile;

TEST(HtmlMaskiere, VierZeichenApostrophBleibt) {
    EXPECT_EQ(html_maskiere(R"(<b>"A&B"</b> d'Arc)"), "&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt; d'Arc");
    // An entity already there is escaped again, so it shows as written.
    EXPECT_EQ(html_maskiere("&amp;"), "&amp;amp;");
    EXPECT_EQ(html_maskiere(""), "");
}

TEST(UrlTeile, ProzentkodiertJedenTeil) {
    using V = std::vector<std::string>;
    EXPECT_EQ(url_teile("Finanzen/Bank/2024-05-01 Brief Müller.pdf"),
              (V{"Finanzen", "Bank", "2024-05-01%20Brief%20M%C3%BCller.pdf"}));
    EXPECT_EQ(url_teile("a-b_c.d~e"), (V{"a-b_c.d~e"}));
    EXPECT_EQ(url_teile("#?%&\"'<\\"), (V{"%23%3F%25%26%22%27%3C%5C"}));
    // Empty parts are kept, so joining them with "/" gives the same path again: three slashes,
    // four parts.
    EXPECT_EQ(url_teile("a//b/"), (V{"a", "", "b", ""}));
    EXPECT_EQ(url_teile(""), (V{""}));
}
