#pragma once

// The desktop's own folder chooser. The finder asks the user for a project
// folder through it from a worker thread and waits for the choice.

#include <filesystem>
#include <optional>

namespace quv::platform {

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // Blocks until the user chose or cancelled. None when cancelled, when the
    // choice is no local folder, or when no dialog could be shown.
    virtual std::optional<std::filesystem::path> pick_folder() = 0;
};

} // namespace quv::platform
