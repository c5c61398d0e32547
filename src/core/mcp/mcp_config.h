#pragma once

// The MCP server entry of an item for one agent, built from the `config`
// object of the item's install recipe. Only commands and addresses that are
// safe to hand to an agent are accepted: a local server runs through npx or
// uvx with plain arguments, a remote one is an https address.

#include <nlohmann/json.hpp>

#include "core/agents/agent.h"
#include "util/result/result.h"

namespace quv::core {

// Reads only the agent's `format`.
[[nodiscard]] Result<nlohmann::json> mcp_config(const Agent& agent, const nlohmann::json& config);

} // namespace quv::core
