// The native dialogs under the virtual display: GTK starts without touching the process locale,
// a cancelled dialog returns nothing, a confirmed save dialog returns the chosen target.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "hilfe/temp.h"
#include "hilfe/umgebung.h"
#include "plattform/dialog.h"

namespace {

bool hat_anzeige() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

// Answers the open file dialog from inside its own loop, like a user would: the folder first, the
// answer on a later tick, repeated until the dialog has closed. Under load the dialog shows late, and
// the chooser ignores an answer while it is still busy with the folder.
struct Antwort {
    int antwort;
    std::string ordner;
    bool ordner_gesetzt = false;
    std::string geoeffnet_in;  // the folder the dialog showed when it was first seen
    int antworten = 0;         // a dialog that ignores the answer this often is cancelled
    int ohne_ordner = 0;       // ticks the dialog showed no folder yet
};

gboolean beantworte(gpointer daten) {
    auto* a = static_cast<Antwort*>(daten);
    GList* fenster = gtk_window_list_toplevels();
    for (GList* e = fenster; e != nullptr; e = e->next) {
        if (!GTK_IS_FILE_CHOOSER_DIALOG(e->data) || !gtk_widget_get_visible(GTK_WIDGET(e->data))) continue;
        if (a->geoeffnet_in.empty()) {
            // The chooser names its folder only once it has loaded it; one without a folder
            // (the list of recent files) is answered after two seconds all the same.
            gchar* ordner = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(e->data));
            if (ordner != nullptr) a->geoeffnet_in = ordner;
            g_free(ordner);
            if (ordner == nullptr && ++a->ohne_ordner < 10) break;
        }
        if (!a->ordner.empty() && !a->ordner_gesetzt) {
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(e->data), a->ordner.c_str());
            a->ordner_gesetzt = true;
        } else {
            gtk_dialog_response(GTK_DIALOG(e->data), ++a->antworten > 25 ? GTK_RESPONSE_CANCEL : a->antwort);
        }
        break;
    }
    g_list_free(fenster);
    return G_SOURCE_CONTINUE;
}

// Runs one dialog call while the answer is given; the timer ends with the call. The answer keeps
// what the dialog showed.
template <class F>
auto mit_antwort_in(Antwort& a, F&& dialog) {
    const guint quelle = g_timeout_add(200, beantworte, &a);
    auto ergebnis = dialog();
    g_source_remove(quelle);
    return ergebnis;
}
template <class F>
auto mit_antwort(Antwort a, F&& dialog) {
    return mit_antwort_in(a, std::forward<F>(dialog));
}

}  // namespace

TEST(Dialog, GtkLaesstDieProzessLocaleInRuhe) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    setenv("LC_ALL", "C.UTF-8", 1);  // GTK would switch to this locale on its own
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    ASSERT_TRUE(plattform::gtk_bereit());
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    char zahl[16];
    std::snprintf(zahl, sizeof zahl, "%.1f", 1.5);
    EXPECT_STREQ(zahl, "1.5");
}

TEST(Dialog, AbbrechenGibtNichts) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(plattform::gtk_bereit());
    const Antwort abbrechen{GTK_RESPONSE_CANCEL, ""};
    EXPECT_TRUE(mit_antwort(abbrechen, [] { return plattform::waehle_ordner(true); }).empty());
    EXPECT_FALSE(mit_antwort(abbrechen, [] {
                     return plattform::waehle_speicherziel({"CSV", {"csv"}}, "Aktenlotse-Plan.csv");
                 }).has_value());
    // The closed dialog is gone from the screen, not left behind until the next GTK call.
    GList* fenster = gtk_window_list_toplevels();
    int sichtbar = 0;
    for (GList* e = fenster; e != nullptr; e = e->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(e->data) && gtk_widget_get_visible(GTK_WIDGET(e->data))) ++sichtbar;
    g_list_free(fenster);
    EXPECT_EQ(sichtbar, 0);
}

TEST(Dialog, SpeichernGibtDenVorgeschlagenenNamenImGewaehltenOrdner) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(plattform::gtk_bereit());
    testhilfe::TempOrdner t;
    const auto ziel = mit_antwort(Antwort{GTK_RESPONSE_ACCEPT, t.pfad.string()}, [] {
        return plattform::waehle_speicherziel({"CSV", {"csv"}}, "Aktenlotse-Plan.csv");
    });
    ASSERT_TRUE(ziel.has_value());
    EXPECT_EQ(*ziel, t / "Aktenlotse-Plan.csv");
}

// Every dialog opens in the user's home folder, never on the empty list of recent files: a path
// can be typed at once, and a folder dialog confirmed at once gives the folder it shows.
TEST(Dialog, OeffnetImPersoenlichenOrdner) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(plattform::gtk_bereit());
    testhilfe::TempOrdner heim;
    testhilfe::Umgebung home("HOME", heim.pfad.c_str());

    Antwort ordner{GTK_RESPONSE_ACCEPT, ""};
    const auto gewaehlt = mit_antwort_in(ordner, [] { return plattform::waehle_ordner(true); });
    EXPECT_EQ(ordner.geoeffnet_in, heim.pfad.string());
    EXPECT_EQ(gewaehlt, std::vector<std::filesystem::path>{heim.pfad});

    Antwort dateien{GTK_RESPONSE_CANCEL, ""};
    EXPECT_TRUE(mit_antwort_in(dateien, [] { return plattform::waehle_dateien({"Dokumente", {"pdf"}}, true); }).empty());
    EXPECT_EQ(dateien.geoeffnet_in, heim.pfad.string());

    Antwort speichern{GTK_RESPONSE_ACCEPT, ""};
    const auto ziel = mit_antwort_in(speichern, [] {
        return plattform::waehle_speicherziel({"CSV", {"csv"}}, "Aktenlotse-Plan.csv");
    });
    EXPECT_EQ(speichern.geoeffnet_in, heim.pfad.string());
    EXPECT_EQ(ziel, heim / "Aktenlotse-Plan.csv");
}

TEST(Dialog, SpeichernOeffnetImGegebenenOrdner) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(plattform::gtk_bereit());
    testhilfe::TempOrdner t;
    const auto ziel = mit_antwort(Antwort{GTK_RESPONSE_ACCEPT, ""}, [&] {
        return plattform::waehle_speicherziel({"CSV", {"csv"}}, "Aktenlotse-Plan.csv", t.pfad);
    });
    ASSERT_TRUE(ziel.has_value());
    EXPECT_EQ(*ziel, t / "Aktenlotse-Plan.csv");
}

TEST(Dialog, OrdnerwahlBeginntImStartordner) {
    if (!hat_anzeige()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(plattform::gtk_bereit());
    testhilfe::TempOrdner t;
    std::filesystem::create_directories(t / "Archiv" / "Steuer");
    // Confirmed without picking anything: the folder the dialog is in.
    Antwort a{GTK_RESPONSE_ACCEPT, ""};
    const auto gewaehlt = mit_antwort_in(a, [&] { return plattform::waehle_ordner(false, t / "Archiv"); });
    EXPECT_EQ(a.geoeffnet_in, (t / "Archiv").string());
    ASSERT_EQ(gewaehlt.size(), 1u);
    EXPECT_EQ(gewaehlt[0], t / "Archiv");
}
