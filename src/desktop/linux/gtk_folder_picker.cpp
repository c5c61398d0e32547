#include "desktop/linux/gtk_folder_picker.h"

#include <functional>
#include <utility>

#include "desktop/linux/gobject_ptr.h"
#include "desktop/linux/main_loop_door.h"

namespace quv::desktop::linux_host {
namespace {

using Choice = std::optional<std::filesystem::path>;
using Done = std::function<void(Choice)>;

constexpr const char* done_key = "quv-folder-picker-done";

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

void on_response(GtkNativeDialog* dialog, gint response, gpointer)
{
    auto* done = static_cast<Done*>(g_object_get_data(G_OBJECT(dialog), done_key));
    if (done)
        (*done)(chosen_folder(dialog, response));
    // The reference taken when the dialog was made; the waiting worker was
    // answered above, so dropping the completion then answers nobody twice.
    // Dropped once the loop is idle: the chooser's own window goes with the
    // last reference, and GTK is still delivering the click or key press
    // that answered it, which must not reach widgets that are gone.
    g_idle_add(
        [](gpointer finished) -> gboolean {
            g_object_unref(finished);
            return G_SOURCE_REMOVE;
        },
        dialog);
}

void show_dialog(GtkWindow* parent, Done done)
{
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    g_object_set_data_full(G_OBJECT(dialog), done_key, new Done(std::move(done)),
        [](gpointer data) { delete static_cast<Done*>(data); });
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace

GtkFolderPicker::GtkFolderPicker(GtkWindow* parent, std::optional<std::string> test_answer)
    : m_parent(parent)
    , m_test_answer(std::move(test_answer))
{
}

std::optional<std::filesystem::path> GtkFolderPicker::pick_folder()
{
    if (m_test_answer)
        return std::filesystem::path(*m_test_answer);
    // The main thread cannot wait for a dialog it must itself run.
    if (on_main_thread())
        return std::nullopt;
    GtkWindow* parent = m_parent;
    return call_on_main<Choice>([parent](Done done) { show_dialog(parent, std::move(done)); }, std::nullopt);
}

} // namespace quv::desktop::linux_host
