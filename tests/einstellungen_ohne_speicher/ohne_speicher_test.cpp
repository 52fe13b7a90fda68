// Without any credential store: the key lives only in the running program and never in the file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "einstellungen/datenordner.h"
#include "einstellungen/einstellungen.h"
#include "einstellungen/schluessel.h"
#include "hilfe/temp.h"

namespace {

class OhneSpeicher : public ::testing::Test {
protected:
    testhilfe::TempOrdner tmp;
    void SetUp() override {
        // Both variables are set before the session state is dropped, so whatever is looked up
        // afresh finds this test's surroundings.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/aktenlotse-bus", 1);
        setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1);
        einstellungen::vergiss_sitzungsstand();
    }
};

TEST_F(OhneSpeicher, KeyStaysInMemoryOnlyAndSavingSucceeds) {
    // Precondition of the test: with a reachable store the checks below would prove nothing.
    EXPECT_FALSE(einstellungen::schluesseleintrag());
    Settings s;
    s.api_key = " sk-nur-im-speicher ";
    ASSERT_TRUE(einstellungen::speichere_einstellungen(s));
    // Saving leaves the caller's copy untouched, outer blanks included.
    EXPECT_EQ(s.api_key, " sk-nur-im-speicher ");
    const std::string datei = testhilfe::lies_datei(tmp / "daten" / "einstellungen.json");
    // The field is still written, but empty.
    EXPECT_NE(datei.find("\"api_key\": \"\","), std::string::npos);
    EXPECT_EQ(datei.find("sk-nur"), std::string::npos);
    EXPECT_EQ(einstellungen::lade_einstellungen().api_key, "");
    // Saving without a key must succeed too, although there is no store to delete one from.
    s.api_key.clear();
    EXPECT_TRUE(einstellungen::speichere_einstellungen(s));
}

}  // namespace
