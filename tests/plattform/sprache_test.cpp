/*
 * Checks which environment variable decides the interface language and which values count as
 * German, with a map standing in for the environment.
 */
#include <gtest/gtest.h>

#include <map>

#include "plattform/sprache.h"

using namespace plattform;

TEST(Oberflaechensprache, ReihenfolgeDerVariablen) {
    struct Fall {
        std::map<std::string, std::string> umgebung;
        std::string erwartet;
    };
    const Fall faelle[] = {
        {{{"LANGUAGE", "de:en"}, {"LC_ALL", "en_US.UTF-8"}}, "de"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "fr_FR.UTF-8"},
        {{{"LANGUAGE", ":en"}, {"LC_MESSAGES", "de_AT.UTF-8"}}, "de_AT.UTF-8"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_CH"}, {"LANG", "en_GB"}}, "de_CH"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{}, ""},
    };
    for (const auto& f : faelle) {
        // Unset gives nullopt, set but empty an empty text; in the table both pass on to the next
        // variable, as does ":en" with its empty first entry.
        const auto wert = oberflaechensprache([&](const char* name) -> std::optional<std::string> {
            auto it = f.umgebung.find(name);
            if (it == f.umgebung.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(wert, f.erwartet);
    }
}

TEST(Oberflaechensprache, NurDieSpracheZaehlt) {
    for (const char* deutsch : {"de", "de_DE.UTF-8", "de_AT", "de_CH.UTF-8", "de-CH", "de@euro", "DE_de"})
        EXPECT_TRUE(ist_deutsch(deutsch)) << deutsch;
    // "den" and "dsb_DE" show that the whole language part must be "de", not just its beginning.
    for (const char* anders : {"", "C", "POSIX", "en_US.UTF-8", "fr_FR", "dsb_DE", "den", "d"})
        EXPECT_FALSE(ist_deutsch(anders)) << anders;
}
