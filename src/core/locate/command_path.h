#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/environment/environment.h"
#include "core/locate/login_shell.h"

namespace quv::core::locate {

// Finds a command the way the user's login shell would: the process PATH,
// the login shell's PATH, the usual package-manager folders and the per-user
// tool folders under the home folder. Answers the first regular file; the
// execute permission is not tested.
[[nodiscard]] std::optional<std::filesystem::path> command_path(const std::filesystem::path& home,
    std::string_view command, const Environment& environment, LoginShellPath& login_path);

} // namespace quv::core::locate
