// The transfer's own time limit on the response body.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "claude/http.h"
#include "hilfe/fake_claude.h"

using namespace std::chrono_literals;

// A body that runs past the receive limit still gives Art::Antwort with its status and headers, so
// a caller can act on the 503 and on the retry-after of 4. Only body_gelesen tells that the body
// is absent, and no partial text stays behind in body.
TEST(Http, ASlowBodyPastTheReceiveLimitIsAFailedReadNotALostConnection) {
    testhilfe::FakeClaude fake;
    testhilfe::FakeAntwort langsam = testhilfe::api_fehler(503, "busy", "4");
    langsam.stockend = 150ms;
    // One entry for each of the two requests below, which differ only in their receive limit.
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

// A server that takes the connection but never reads: the request body cannot go out.
TEST(Http, ABodyThatCannotGoOutEndsAtTheSendLimit) {
    const int lauscher = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(lauscher, 0);
    // The port stays 0 so that the kernel picks a free one; getsockname reads it back for the URL.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(lauscher, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    // Nothing calls accept: the kernel completes the handshake from the backlog, so connecting
    // works and only the sending stalls.
    ASSERT_EQ(listen(lauscher, 1), 0);
    socklen_t laenge = sizeof adresse;
    getsockname(lauscher, reinterpret_cast<sockaddr*>(&adresse), &laenge);

    // 64u << 20 is 67108864 bytes, meant to be far more than the socket buffers take while nobody
    // reads.
    const std::string body(64u << 20, 'x');
    claude::HttpAnfrage anfrage;
    anfrage.methode = "POST";
    anfrage.url = "http://127.0.0.1:" + std::to_string(ntohs(adresse.sin_port)) + "/v1/messages";
    anfrage.body = &body;
    anfrage.grenzen.senden = 300ms;
    const auto anfang = std::chrono::steady_clock::now();
    const auto ergebnis = claude::sende_http(anfrage);
    const auto dauer = std::chrono::steady_clock::now() - anfang;
    close(lauscher);
    EXPECT_EQ(ergebnis.art, claude::HttpErgebnis::Art::KeineVerbindung);
    EXPECT_EQ(ergebnis.fehler, "Zeitlimit beim Senden der Anfrage überschritten");
    EXPECT_LT(dauer, 5s);
}
