#include "shell/app/setup.h"

#include <system_error>

#include <fmt/format.h>

#include "shell/startup/folders.h"

namespace quv::shell {

Result<ApplicationFolders> resolve_folders(const core::Environment& environment)
{
    auto home = QUV_TRY(home_folder(environment));
    return ApplicationFolders { home, state_folder(environment, home), cache_folder(environment, home) };
}

Result<ApplicationState> set_up(ApplicationFolders folders)
{
    std::error_code error;
    std::filesystem::create_directories(folders.state, error);
    if (error)
        return fail(fmt::format("{}: {}", folders.state.string(), error.message()));
    auto lock = QUV_TRY(InstanceLock::take(folders.state / "app.lock"));
    return ApplicationState { std::move(folders), std::move(lock) };
}

} // namespace quv::shell
