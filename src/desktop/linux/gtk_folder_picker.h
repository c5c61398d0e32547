#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "platform/folder_picker.h"

namespace quv::desktop::linux_host {

// GtkFileChooserNative in folder mode, over the main window. The dialog is
// made, shown and released on the main thread; the calling worker waits for
// the user's answer.
class GtkFolderPicker final : public platform::FolderPicker {
public:
    // `test_answer` (the test build's QUV_PICKED_FOLDER) is answered without
    // a dialog, since WebDriver cannot drive a native one.
    GtkFolderPicker(GtkWindow* parent, std::optional<std::string> test_answer);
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

    void show(Done done);
    // Answers the waiting worker and lets the chooser go.
    void finish(std::optional<std::filesystem::path> choice);
    static void on_response(GtkNativeDialog* dialog, gint response, gpointer self);

    GtkWindow* m_parent;
    std::optional<std::string> m_test_answer;
    // Main thread only.
    bool m_closed { false };
    GtkFileChooserNative* m_open { nullptr };
    Done m_done;
};

} // namespace quv::desktop::linux_host
