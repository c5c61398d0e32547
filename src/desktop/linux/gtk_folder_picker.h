#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/folder_picker.h"

namespace quv::desktop::linux_host {

// GtkFileChooserNative in folder mode, over the main window, titled in the
// interface's language. The dialog is made, shown and released on the main
// thread; the calling worker waits for the user's answer.
class GtkFolderPicker final : public platform::FolderPicker {
public:
    // `interface_view` is the main window's web view, whose document knows
    // the interface's language. `test_answer` (the test build's
    // QUV_PICKED_FOLDER) is answered without a dialog, since WebDriver cannot
    // drive a native one.
    GtkFolderPicker(GtkWindow* parent, WebKitWebView* interface_view, std::optional<std::string> test_answer);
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

    // Asks the interface's language, then opens the chooser in it.
    void show(Done done);
    void open(const std::string& language);
    // Answers the waiting worker and lets the chooser go, if one is open.
    void finish(std::optional<std::filesystem::path> choice);
    static void on_response(GtkNativeDialog* dialog, gint response, gpointer self);

    GtkWindow* m_parent;
    WebKitWebView* m_interface_view;
    std::optional<std::string> m_test_answer;
    // Main thread only. `m_done` is set from the asking until the answer.
    bool m_closed { false };
    GtkFileChooserNative* m_open { nullptr };
    Done m_done;
    // Points at this picker until it goes; the language's answer, which may
    // come later, finds it through this.
    std::shared_ptr<GtkFolderPicker*> m_self { std::make_shared<GtkFolderPicker*>(this) };
};

} // namespace quv::desktop::linux_host
