#pragma once

// How the finder reads a file of a project or an agent: never through a
// symbolic link anywhere on its path, only a regular file, never more than a
// bound, and only UTF-8 text. Anything else reads as nothing.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quv::find_skill {

// Manifests of a project.
inline constexpr std::size_t manifest_bytes = 512 * 1024;
// Agents' configuration files.
inline constexpr std::size_t config_bytes = 2 * 1024 * 1024;

[[nodiscard]] std::optional<std::string> read_bounded(const std::filesystem::path& path, std::size_t bound);

} // namespace quv::find_skill
