/*
 * Shows GTK's file choosers from a program whose main loop is not GTK's and returns the chosen
 * paths. Each public function checks that GTK could be started, builds a dialog, adjusts it and
 * hands it to fuehre_aus, which blocks until it is closed, reads the selection and destroys it.
 * Cancelling and a missing GTK look the same to the caller: an empty list or no value. As GTK is
 * not thread-safe, all calls belong on one thread.
 */
#include "plattform/dialog.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <system_error>

#include "einstellungen/sprache.h"

namespace plattform {

// Starts GTK on the first call and keeps the result, so a failure is not retried. The locale call
// must come first: otherwise GTK's start would set the whole process to the user's locale and
// could change, for example, the decimal point. Unlike gtk_init, the checking variant returns on
// failure instead of ending the program.
bool gtk_bereit() {
    static const bool bereit = [] {
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    return bereit;
}

namespace {

// Lets GTK finish unmapping a closed dialog; without this the dialog stays on screen until the next
// GTK call, since our own frame loop is not GTK's.
void raeume_auf() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Without extensions no filter is added and the dialog shows all files; a filter without patterns
// would match none.
void setze_filter(GtkFileChooser* waehler, const Dateifilter& filter) {
    if (filter.endungen.empty()) return;
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, filter.name.c_str());
    for (const auto& endung : filter.endungen) {
        // Match the extension in either letter case, as the desktop's own dialogs do.
        std::string muster = "*.";
        // \"mp3\" becomes \"*.[mM][pP]3\". Characters without a second case, such as digits and
        // bytes outside ASCII, are taken over as they are. Extensions are expected without their
        // dot.
        for (char c : endung) {
            const char klein = static_cast<char>(g_ascii_tolower(c)), gross = static_cast<char>(g_ascii_toupper(c));
            if (klein == gross) {
                muster += c;
            } else {
                muster += '[';
                muster += klein;
                muster += gross;
                muster += ']';
            }
        }
        gtk_file_filter_add_pattern(f, muster.c_str());
    }
    gtk_file_chooser_add_filter(waehler, f);  // takes ownership
}

std::vector<std::filesystem::path> gewaehlte(GtkFileChooser* waehler) {
    std::vector<std::filesystem::path> pfade;
    // The list and each name in it belong to the caller: the names are freed one by one after
    // copying, the list nodes at the end. An empty selection is a null list and gives no paths.
    GSList* liste = gtk_file_chooser_get_filenames(waehler);
    for (GSList* e = liste; e != nullptr; e = e->next) {
        auto* name = static_cast<char*>(e->data);
        pfade.emplace_back(name);
        g_free(name);
    }
    g_slist_free(liste);
    return pfade;
}

// Without a folder of its own GTK opens on the list of recent files, where a typed path does
// nothing and nothing can be confirmed; every dialog starts in the user's home folder instead.
std::string startordner() {
    const char* heim = std::getenv("HOME");
    std::error_code fehler;
    // The error code overload keeps an unreadable path from throwing; it then counts as no folder.
    if (heim != nullptr && *heim != '\0' && std::filesystem::is_directory(heim, fehler)) return heim;
    return g_get_home_dir();
}

// The caller owns the dialog and passes it to fuehre_aus, which destroys it. Opening files and
// choosing folders share one label; the underscores mark the keyboard mnemonics.
GtkWidget* neuer_dialog(GtkFileChooserAction art) {
    const char* ok = art == GTK_FILE_CHOOSER_ACTION_SAVE ? einstellungen::tr("_Speichern", "_Save")
                                                         : einstellungen::tr("_Öffnen", "_Open");
    GtkWidget* d = gtk_file_chooser_dialog_new(nullptr, nullptr, art, einstellungen::tr("_Abbrechen", "_Cancel"),
                                               GTK_RESPONSE_CANCEL, ok, GTK_RESPONSE_ACCEPT, nullptr);
    // The dialog has no parent window to stay in front of, so it asks to be kept above the others.
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    // The selection is read as file names, which only local files have.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(d), TRUE);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), startordner().c_str());
    return d;
}

// Runs a nested main loop, so the program's own frames stand still until the dialog closes. The
// selection must be read before the dialog is destroyed; any answer but accept, including closing
// the window, gives an empty list.
std::vector<std::filesystem::path> fuehre_aus(GtkWidget* d) {
    std::vector<std::filesystem::path> pfade;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) pfade = gewaehlte(GTK_FILE_CHOOSER(d));
    gtk_widget_destroy(d);
    raeume_auf();
    return pfade;
}

}  // namespace

std::vector<std::filesystem::path> waehle_ordner(bool mehrere, const std::optional<std::filesystem::path>& start) {
    if (!gtk_bereit()) return {};
    GtkWidget* d = neuer_dialog(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), mehrere ? TRUE : FALSE);
    std::error_code fehler;
    // A start folder that is gone or is no folder is passed over, and the home folder set by
    // neuer_dialog stays.
    if (start && std::filesystem::is_directory(*start, fehler))
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), start->c_str());
    return fuehre_aus(d);
}

std::vector<std::filesystem::path> waehle_dateien(const Dateifilter& filter, bool mehrere) {
    if (!gtk_bereit()) return {};
    GtkWidget* d = neuer_dialog(GTK_FILE_CHOOSER_ACTION_OPEN);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), mehrere ? TRUE : FALSE);
    setze_filter(GTK_FILE_CHOOSER(d), filter);
    return fuehre_aus(d);
}

// GTK itself asks before an existing file is chosen. The path comes back as entered: the filter
// only narrows what is shown and adds no extension.
std::optional<std::filesystem::path> waehle_speicherziel(const Dateifilter& filter, const std::string& vorschlag,
                                                         const std::optional<std::filesystem::path>& ordner) {
    if (!gtk_bereit()) return std::nullopt;
    GtkWidget* d = neuer_dialog(GTK_FILE_CHOOSER_ACTION_SAVE);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
    setze_filter(GTK_FILE_CHOOSER(d), filter);
    std::error_code fehler;
    if (ordner && std::filesystem::is_directory(*ordner, fehler))
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), ordner->c_str());
    if (!vorschlag.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), vorschlag.c_str());
    auto pfade = fuehre_aus(d);
    // Empty after cancelling; otherwise the single path, since multiple selection is not switched
    // on here.
    if (pfade.empty()) return std::nullopt;
    return pfade.front();
}

}  // namespace plattform
