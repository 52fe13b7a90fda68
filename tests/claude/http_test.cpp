// The transfer's own time limit on the response body.
#include <gtest/gtest.h>

#include "claude/http.h"
#include "hilfe/fake_claude.h"

using namespace std::chrono_literals;

TEST(Http, ASlowBodyPastTheReceiveLimitIsAFailedReadNotALostConnection) {
    testhilfe::FakeClaude fake;
    testhilfe::FakeAntwort langsam = testhilfe::api_fehler(503, "busy", "4");
    langsam.stockend = 150ms;
    fake.skript({langsam, langsam});

    claude::HttpAnfrage anfrage;
    anfrage.url = fake.adresse() + "/v1/models";
    anfrage.grenzen.empfangen = 300ms;
    const auto knapp = claude::sende_http(anfrage);
    ASSERT_EQ(knapp.art, claude::HttpErgebnis::Art::Antwort) << knapp.fehler;
    EXPECT_EQ(knapp.antwort.status, 503);
    EXPECT_EQ(knapp.antwort.kopf("retry-after"), "4");
    EXPECT_FALSE(knapp.antwort.body_gelesen);
    EXPECT_TRUE(knapp.antwort.body.empty());

    anfrage.grenzen.empfangen = 5s;
    const auto reicht = claude::sende_http(anfrage);
    ASSERT_EQ(reicht.art, claude::HttpErgebnis::Art::Antwort);
    EXPECT_TRUE(reicht.antwort.body_gelesen);
    EXPECT_EQ(reicht.antwort.body, langsam.body);
}
