#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/linux/interface_look.h"
#include "platform/folder_picker.h"

namespace quv::desktop::linux_host {

// GtkFileChooserNative in folder mode, over the main window, titled and its
// buttons worded in the interface's language. The dialog is made, shown and
// released on the main thread; the calling worker waits for the user's
// answer.
class GtkFolderPicker final : public platform::FolderPicker {
public:
    // `look` is the main window's, which knows the interface's language.
    // `test_answer` (the test build's QUV_PICKED_FOLDER) is answered without
    // a dialog, since WebDriver cannot drive a native one.
    GtkFolderPicker(GtkWindow* parent, const InterfaceLook& look, std::optional<std::string> test_answer);
    ~GtkFolderPicker() override;
    GtkFolderPicker(const GtkFolderPicker&) = delete;
    GtkFolderPicker& operator=(const GtkFolderPicker&) = delete;

    std::optional<std::filesystem::path> pick_folder() override;

    // On the main thread, once the window has gone: a chooser still open
    // closes as cancelled and every later asking answers none at once, so
    // that no command waits for the user on the way out.
    void close();

private:
    using Done = std::function<void(std::optional<std::filesystem::path>)>;

    // Opens the chooser in the interface's language.
    void show(Done done);
    // Answers the waiting worker and lets the chooser go, if one is open.
    void finish(std::optional<std::filesystem::path> choice);
    static void on_response(GtkNativeDialog* dialog, gint response, gpointer self);

    GtkWindow* m_parent;
    const InterfaceLook& m_look;
    std::optional<std::string> m_test_answer;
    // Main thread only. `m_done` is set from the asking until the answer.
    bool m_closed { false };
    GtkFileChooserNative* m_open { nullptr };
    Done m_done;
};

} // namespace quv::desktop::linux_host
