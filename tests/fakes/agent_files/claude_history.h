#pragma once

// Claude Code's settings file (~/.claude.json) as the agent grows it: a few
// settings around the `projects` object, which keeps an entry with the
// prompt history of every folder the agent ran in. Files of tens of
// megabytes are common.

#include <cstddef>
#include <filesystem>

namespace quv::fakes {

// Writes such a file of at least `size` bytes (a little more, to close the
// last project) in the agent's own layout: two-space indentation, no final
// line feed, no MCP map at the root. The same size gives the same bytes.
// Returns the size written.
std::size_t write_claude_history(const std::filesystem::path& path, std::size_t size);

} // namespace quv::fakes
