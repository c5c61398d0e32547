#pragma once

// The setup hook's work that needs no window: the folders, the
// single-instance lock and the long-lived state the commands share.

#include <filesystem>
#include <optional>

#include "core/environment/environment.h"
#include "shell/startup/single_instance.h"
#include "util/result/result.h"

namespace quv::shell {

struct ApplicationFolders {
    std::filesystem::path home;
    std::filesystem::path state;
    std::filesystem::path cache;
};

// Resolves the folders without creating anything.
Result<ApplicationFolders> resolve_folders(const core::Environment& environment);

struct ApplicationState {
    ApplicationFolders folders;
    InstanceLock lock;
};

// Creates the state folder and takes the single-instance lock; the first
// failing step's text is the answer.
Result<ApplicationState> set_up(ApplicationFolders folders);

} // namespace quv::shell
