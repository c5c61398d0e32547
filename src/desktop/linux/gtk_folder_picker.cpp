#include "desktop/linux/gtk_folder_picker.h"

#include <functional>
#include <utility>

#include "desktop/linux/folder_chooser_words.h"
#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/main_loop_door.h"
#include "desktop/linux/window_geometry.h"

namespace quv::desktop::linux_host {
namespace {

using Choice = std::optional<std::filesystem::path>;

// A local folder only: a choice the chooser can name only by a URI (a
// remote location) has no file name.
Choice chosen_folder(GtkNativeDialog* dialog, gint response)
{
    if (response != GTK_RESPONSE_ACCEPT)
        return std::nullopt;
    GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (!name)
        return std::nullopt;
    return std::filesystem::path(name.get());
}

// GTK's location bar completes a typed name in place and leaves the rest
// selected; for a folder the rest ends in a slash. Return would take
// "…/folder/", which GTK reads as "open this folder": it opens it and then
// answers whichever subfolder it selects first, or nothing. Return takes the
// completed name without that slash, which chooses the folder; a slash the
// user typed (not left selected) still opens it.
gboolean on_location_key(GtkWidget* entry, GdkEventKey* key, gpointer)
{
    if (key->keyval != GDK_KEY_Return && key->keyval != GDK_KEY_KP_Enter && key->keyval != GDK_KEY_ISO_Enter)
        return FALSE;
    gint start = 0;
    gint end = 0;
    const char* text = gtk_entry_get_text(GTK_ENTRY(entry));
    if (gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end)
        && end == static_cast<gint>(g_utf8_strlen(text, -1)) && g_str_has_suffix(text, "/"))
        gtk_editable_delete_text(GTK_EDITABLE(entry), end - 1, end);
    return FALSE;
}

// The location bar is the chooser's one entry with completion; it is made
// when first used, and takes the focus then.
void on_focus_moved(GtkWindow*, GtkWidget* focused, gpointer)
{
    if (!GTK_IS_ENTRY(focused) || gtk_entry_get_completion(GTK_ENTRY(focused)) == nullptr
        || g_object_get_data(G_OBJECT(focused), "quv-location-keys") != nullptr)
        return;
    g_object_set_data(G_OBJECT(focused), "quv-location-keys", GINT_TO_POINTER(1));
    g_signal_connect(focused, "key-press-event", G_CALLBACK(on_location_key), nullptr);
}

// GtkFileChooserNative keeps its dialog to itself: without a portal it is
// GTK's own chooser dialog, shown over the parent. None when a portal shows
// the chooser.
GtkWindow* shown_chooser_dialog(GtkWindow* parent)
{
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at != nullptr && found == nullptr; at = at->next) {
        auto* window = GTK_WINDOW(at->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_window_get_transient_for(window) == parent
            && gtk_widget_get_visible(GTK_WIDGET(window)))
            found = window;
    }
    g_list_free(windows);
    return found;
}

} // namespace

GtkFolderPicker::GtkFolderPicker(
    GtkWindow* parent, const InterfaceLook& look, std::optional<std::string> test_answer)
    : m_parent(parent)
    , m_look(look)
    , m_test_answer(std::move(test_answer))
{
}

GtkFolderPicker::~GtkFolderPicker() { close(); }

std::optional<std::filesystem::path> GtkFolderPicker::pick_folder()
{
    if (m_test_answer)
        return std::filesystem::path(*m_test_answer);
    // The main thread cannot wait for a dialog it must itself run.
    if (on_main_thread())
        return std::nullopt;
    return call_on_main<Choice>([this](Done done) { show(std::move(done)); }, std::nullopt);
}

void GtkFolderPicker::show(Done done)
{
    // Once the window has gone there is nobody to ask; one chooser at a time.
    if (m_closed || m_done) {
        done(std::nullopt);
        return;
    }
    m_done = std::move(done);
    // A title of its own, so the chooser is not named after the program, and
    // its buttons in the interface's language (GTK words them in the
    // desktop's); it opens in the home folder, where a typed folder name and
    // Enter choose that folder (on "Recent", GTK's default, they choose
    // nothing).
    const FolderChooserWords& words = folder_chooser_words(m_look.language());
    m_open = gtk_file_chooser_native_new(std::string(words.title).c_str(), m_parent,
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, std::string(words.accept).c_str(),
        std::string(words.cancel).c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(m_open), g_get_home_dir());
    g_signal_connect(m_open, "response", G_CALLBACK(on_response), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(m_open));
    GtkWindow* dialog = shown_chooser_dialog(m_parent);
    if (dialog == nullptr)
        return;
    g_signal_connect(dialog, "set-focus", G_CALLBACK(on_focus_moved), nullptr);
    // GTK sizes its chooser for its content (or as it was last left), which
    // can be taller than a small screen: it is cut to the work area of the
    // window's monitor, and kept over the window as far as it fits.
    if (auto work = window_work_area(m_parent))
        fit_window_to(dialog, *work, shell::Placement::keep);
}

void GtkFolderPicker::on_response(GtkNativeDialog* dialog, gint response, gpointer self)
{
    static_cast<GtkFolderPicker*>(self)->finish(chosen_folder(dialog, response));
}

void GtkFolderPicker::finish(Choice choice)
{
    if (!m_done)
        return;
    GtkFileChooserNative* dialog = std::exchange(m_open, nullptr);
    if (dialog)
        g_signal_handlers_disconnect_by_data(dialog, this);
    std::exchange(m_done, nullptr)(std::move(choice));
    if (!dialog)
        return;
    // Dropped once the loop is idle: the chooser's own window goes with the
    // last reference, and GTK may still be delivering the click or key press
    // that answered it, which must not reach widgets that are gone.
    g_idle_add(
        [](gpointer finished) -> gboolean {
            g_object_unref(finished);
            return G_SOURCE_REMOVE;
        },
        dialog);
}

void GtkFolderPicker::close()
{
    m_closed = true;
    // Hiding emits no answer; the waiting worker is answered here.
    if (m_open)
        gtk_native_dialog_hide(GTK_NATIVE_DIALOG(m_open));
    finish(std::nullopt);
}

} // namespace quv::desktop::linux_host
