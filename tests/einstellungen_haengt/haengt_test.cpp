// A credential store that never answers (as a locked keyring whose unlock prompt nobody answers):
// every call is given up after the time limit, reading falls back to the defaults and saving
// still writes the file, so the window is not held for ever.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include "einstellungen/einstellungen.h"
#include "einstellungen/schluessel.h"
#include "hilfe/temp.h"

using namespace std::chrono_literals;

namespace {

// A private message bus on which a service owns the credential store's name and swallows every
// call without an answer. Without the time limit each call would wait for the bus's own 25 s.
// Told to, it answers the one question of reaching it (its properties), as a locked keyring
// does, and then lets every call that would need the user time out.
class StummerSpeicher : public ::testing::Test {
protected:
    static inline GPid BUS = 0;
    static inline GDBusConnection* DIENST = nullptr;
    static inline std::atomic<bool> ERREICHBAR{false};
    static inline std::atomic<int> AUFRUFE{0};  // calls swallowed

    static GDBusMessage* schlucke(GDBusConnection* verbindung, GDBusMessage* nachricht, gboolean eingehend, gpointer) {
        if (!eingehend || g_dbus_message_get_message_type(nachricht) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return nachricht;
        if (ERREICHBAR && g_strcmp0(g_dbus_message_get_member(nachricht), "GetAll") == 0) {
            GDBusMessage* antwort = g_dbus_message_new_method_reply(nachricht);
            GVariantBuilder eigenschaften;
            g_variant_builder_init(&eigenschaften, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&eigenschaften, "{sv}", "Collections", g_variant_new_objv(nullptr, 0));
            g_dbus_message_set_body(antwort, g_variant_new("(a{sv})", &eigenschaften));
            g_dbus_connection_send_message(verbindung, antwort, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
            g_object_unref(antwort);
        } else {
            ++AUFRUFE;
        }
        g_object_unref(nachricht);
        return nullptr;
    }

    static void SetUpTestSuite() {
        const gchar* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr};
        gint aus = -1;
        GError* fehler = nullptr;
        // The bus ends with the test process, also when that one crashes.
        auto mit_uns_enden = [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); };
        // Spawned directly (not through GLib's intermediate child), so the death signal is tied to us.
        const auto art = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL);
        ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr, art,
                                             mit_uns_enden, nullptr, &BUS, nullptr, &aus, nullptr, &fehler))
            << (fehler ? fehler->message : "");
        std::string adresse;
        char c = 0;
        for (;;) {
            const ssize_t n = read(aus, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || c == '\n') break;
            adresse += c;
        }
        close(aus);
        ASSERT_FALSE(adresse.empty());
        setenv("DBUS_SESSION_BUS_ADDRESS", adresse.c_str(), 1);

        DIENST = g_dbus_connection_new_for_address_sync(
            adresse.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &fehler);
        ASSERT_NE(DIENST, nullptr) << (fehler ? fehler->message : "");
        GVariant* antwort = g_dbus_connection_call_sync(
            DIENST, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.secrets", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, &fehler);
        ASSERT_NE(antwort, nullptr) << (fehler ? fehler->message : "");
        guint32 ergebnis = 0;
        g_variant_get(antwort, "(u)", &ergebnis);
        g_variant_unref(antwort);
        ASSERT_EQ(ergebnis, 1u);  // primary owner
        g_dbus_connection_add_filter(DIENST, schlucke, nullptr, nullptr);
    }

    static void TearDownTestSuite() {
        if (BUS <= 0) return;
        kill(BUS, SIGTERM);
        waitpid(BUS, nullptr, 0);
        g_spawn_close_pid(BUS);
    }

    testhilfe::TempOrdner tmp;
    void SetUp() override {
        ERREICHBAR = false;
        setenv("AKTENLOTSE_DATENORDNER", (tmp / "daten").c_str(), 1);
        einstellungen::vergiss_sitzungsstand();
        einstellungen::setze_schluessel_zeitlimit(300ms);
    }
    void TearDown() override { einstellungen::setze_schluessel_zeitlimit(einstellungen::SCHLUESSEL_ZEITLIMIT); }

    template <class F>
    static std::chrono::steady_clock::duration dauer(F f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::steady_clock::now() - start;
    }
};

TEST_F(StummerSpeicher, JederAufrufEndetNachDemZeitlimitMitFehler) {
    const einstellungen::Schluesseleintrag eintrag{"Aktenlotse", "api_key"};
    const auto d = dauer([&] {
        (void)einstellungen::schluesseleintrag();
        const auto gelesen = einstellungen::lies_geheimnis(eintrag);
        ASSERT_FALSE(gelesen);
        EXPECT_EQ(gelesen.fehler(), "Der Schlüsselbund hat nicht rechtzeitig geantwortet");
        EXPECT_FALSE(einstellungen::speichere_geheimnis(eintrag, "sk-test"));
        EXPECT_FALSE(einstellungen::loesche_geheimnis(eintrag));
    });
    EXPECT_LT(d, 10s);  // four calls, far below a single wait for the bus's reply limit
}

TEST_F(StummerSpeicher, LesenGibtDieVorgabenUndSpeichernSchreibtDieDatei) {
    Settings gelesen;
    const auto d = dauer([&] {
        gelesen = einstellungen::lade_einstellungen();
        Settings s;
        s.api_key = "sk-nur-im-speicher";
        EXPECT_TRUE(einstellungen::speichere_einstellungen(s));
        const int aufrufe = AUFRUFE.load();
        s.modell = "claude-haiku-5";  // the next autosave does not wait for the store again
        EXPECT_TRUE(einstellungen::speichere_einstellungen(s));
        EXPECT_EQ(AUFRUFE.load(), aufrufe);
    });
    EXPECT_LT(d, 10s);
    EXPECT_EQ(gelesen.api_key, "");
    const std::string datei = testhilfe::lies_datei(tmp / "daten" / "einstellungen.json");
    EXPECT_NE(datei.find("claude-haiku-5"), std::string::npos);
    EXPECT_EQ(datei.find("sk-nur"), std::string::npos);
}

TEST_F(StummerSpeicher, EinSchluesselDenDerSpeicherNichtNahmWirdNichtWiederAngeboten) {
    ERREICHBAR = true;
    ASSERT_TRUE(einstellungen::schluesseleintrag());  // reached, but every further call times out
    Settings s;
    s.api_key = "sk-1";
    ASSERT_TRUE(einstellungen::speichere_einstellungen(s));
    const int nach_dem_ersten = AUFRUFE.load();
    EXPECT_GT(nach_dem_ersten, 0);

    s.dunkel = true;  // the next autosave, same key: the store is not asked again
    ASSERT_TRUE(einstellungen::speichere_einstellungen(s));
    EXPECT_EQ(AUFRUFE.load(), nach_dem_ersten);

    s.api_key = "sk-2";  // another key is offered again
    ASSERT_TRUE(einstellungen::speichere_einstellungen(s));
    EXPECT_GT(AUFRUFE.load(), nach_dem_ersten);
    EXPECT_EQ(testhilfe::lies_datei(tmp / "daten" / "einstellungen.json").find("sk-"), std::string::npos);
}

}  // namespace
