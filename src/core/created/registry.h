#pragma once

// What the application created in the agents' folders, kept in
// `created.json` in the state folder, so that removing what it installed
// leaves those folders as they were: folders that did not exist before it
// made them, and configuration files that did not exist (or were blank)
// before it first wrote them.
//
// Every read-modify-write of the file runs under one process-wide lock,
// because the report-skill thread uses the registry outside the workspace
// lock.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agents/agent.h"
#include "util/result/result.h"

namespace quv::core::created {

struct CreatedFile {
    std::filesystem::path path;
    // None: the file did not exist before; a text: it held only this blank
    // text.
    std::optional<std::string> before;
};

struct Registry {
    std::vector<std::filesystem::path> dirs;
    std::vector<CreatedFile> files;
};

// The folder and its ancestors that do not exist yet, nearest first; empty
// when the folder exists or the path is empty. Touches no registry.
[[nodiscard]] std::vector<std::filesystem::path> missing_dirs(const std::filesystem::path& dir);

// Appends each folder not recorded yet; saves only when one was added.
[[nodiscard]] Status record_dirs(
    const std::filesystem::path& state_dir, const std::vector<std::filesystem::path>& dirs);

// Records a configuration file about to be written, with its current bytes
// (none when it does not exist). A file with real content is never claimed.
[[nodiscard]] Status record_file(const std::filesystem::path& state_dir, const std::filesystem::path& path,
    std::optional<std::string_view> current);

// The first record of that file; none also when the registry cannot be read.
[[nodiscard]] std::optional<CreatedFile> find_file(
    const std::filesystem::path& state_dir, const std::filesystem::path& path);

// Removes every record of that file; saves only when one was removed.
[[nodiscard]] Status forget_file(const std::filesystem::path& state_dir, const std::filesystem::path& path);

// Removes the recorded folders that are now empty, from `start` upwards.
[[nodiscard]] Status tidy_dirs(const std::filesystem::path& state_dir, const std::filesystem::path& start);

enum class Servers { allowed, not_allowed };

// Whether a configuration text holds nothing but MCP server maps (with
// `Servers::not_allowed`, nothing but empty ones). Pure; never fails.
[[nodiscard]] bool only_servers(const Agent& agent, std::string_view text, Servers servers);

} // namespace quv::core::created
