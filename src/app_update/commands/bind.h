#pragma once

// Binds the update commands to the dispatcher: the status and the
// automatic-update switch on the main thread; check and download as tasks
// (progress as "app-update-progress" events); install on the blocking pool,
// ending with the restart.

#include <functional>
#include <memory>

#include "app_update/app_update.h"
#include "app_update/updater.h"
#include "core/manager/install_jobs.h"
#include "core/manager/workspace.h"
#include "dispatch/dispatcher.h"

namespace quv::app_update {

inline constexpr std::string_view install_running = "An install is running. Update once it finishes.";

struct UpdateServices {
    std::shared_ptr<AppUpdate> state;
    std::shared_ptr<Updater> updater;
    // An install holds it until the restart, so no agent change runs on
    // while the application is replaced.
    std::shared_ptr<core::Workspace> workspace;
    // An install or repair under way, even before it takes the workspace,
    // makes the install refuse.
    std::shared_ptr<const core::InstallJobs> installs;
    // Starts the replaced application and ends this process; returns only
    // in tests.
    std::function<void()> restart;
};

quv::Status bind_update_commands(dispatch::Dispatcher& dispatcher, UpdateServices services);

} // namespace quv::app_update
