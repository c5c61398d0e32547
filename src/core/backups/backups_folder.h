#pragma once

#include <filesystem>

namespace quv::core {

// Where the copies of the agents' configuration files are kept: `backups` in
// the state folder.
[[nodiscard]] inline std::filesystem::path backups_folder(const std::filesystem::path& state_dir)
{
    return state_dir / "backups";
}

} // namespace quv::core
