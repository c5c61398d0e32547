#pragma once

// What is already set up for a project: the skills in the skills folders the
// project's agents read and the MCP servers in their configuration files, in
// the project and in the home folder, so that the finder's lookup can leave
// them out of its suggestions.

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/agents/machine.h"
#include "find_skill/needs/search.h"

namespace quv::find_skill::project {

struct Installed {
    // Name slugs (slug.h).
    std::set<std::string, std::less<>> skills;
    std::set<std::string, std::less<>> servers;

    // Whether the suggestion's slug, id, title, repository or repository name
    // names something of its kind (MCP servers for "mcp", else skills).
    [[nodiscard]] bool contains(const Suggestion& suggestion) const;
};

// For one agent, or for every agent the finder and the installer know when
// none is given. Files and folders that cannot be read add nothing.
[[nodiscard]] Installed installed(const core::Machine& machine, const std::filesystem::path& project,
    const std::optional<std::string>& agent);

} // namespace quv::find_skill::project
