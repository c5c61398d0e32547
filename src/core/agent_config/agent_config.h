#pragma once

// An agent's configuration file as read for looking at its MCP servers: by
// the health view, and by the install steps that check an entry is in place.
// Only reads: a file that cannot be read or parsed is a state with the
// reason, never a failure.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include "core/agents/agent.h"

namespace quv::core {

// An agent's configuration as read: parsed, missing, or invalid with the
// reason.
struct ConfigRead {
    enum class State { ok, missing, invalid };
    State state { State::missing };
    std::string error;
    // For the TOML format.
    std::shared_ptr<const toml::table> toml;
    // For every other format: an object holding the file's member with the
    // servers (`mcpServers`, for OpenCode `mcp`) when it has one.
    nlohmann::json json;
};

[[nodiscard]] ConfigRead read_config(const Agent& agent);
// Parses a configuration text by the agent's format, as `read_config` does.
[[nodiscard]] ConfigRead parse_config(const Agent& agent, std::string_view text);

// Each map from server name to entry; TOML entries in their summary form.
[[nodiscard]] std::vector<nlohmann::json> server_maps(const ConfigRead& config, const Agent& agent);
[[nodiscard]] std::optional<nlohmann::json> find_server(
    const ConfigRead& config, const Agent& agent, std::string_view name);

} // namespace quv::core
