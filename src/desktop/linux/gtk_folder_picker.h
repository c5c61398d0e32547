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

    std::optional<std::filesystem::path> pick_folder() override;

private:
    GtkWindow* m_parent;
    std::optional<std::string> m_test_answer;
};

} // namespace quv::desktop::linux_host
