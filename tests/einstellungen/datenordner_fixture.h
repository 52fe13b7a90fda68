#pragma once
// A data folder of its own per test. The credential store is the test command's private keyring;
// elsewhere the tests are cut off from any store, so they never touch a real user's key.
#include <gtest/gtest.h>

#include <cstdlib>

#include "einstellungen/einstellungen.h"
#include "einstellungen/schluessel.h"
#include "hilfe/temp.h"

namespace testhilfe {

inline bool mit_schluesselbund() { return std::getenv("AKTENLOTSE_SECRET_SERVICE") != nullptr; }

class DatenordnerTest : public ::testing::Test {
protected:
    TempOrdner tmp;
    std::filesystem::path daten = tmp / "daten";

    void SetUp() override {
        if (!mit_schluesselbund()) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/aktenlotse-bus", 1);
        setenv("AKTENLOTSE_DATENORDNER", daten.c_str(), 1);
        einstellungen::vergiss_sitzungsstand();
        leere_schluesselbund();
    }
    void TearDown() override { leere_schluesselbund(); }

    // Each test starts and ends without a stored key.
    static void leere_schluesselbund() {
        if (!mit_schluesselbund()) return;
        if (auto e = einstellungen::schluesseleintrag()) (void)einstellungen::loesche_geheimnis(*e);
    }
};

}  // namespace testhilfe
