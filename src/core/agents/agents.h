#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/agents/agent.h"
#include "core/agents/machine.h"

namespace quv::core {

// The variables that move an agent's folders away from the home's: Codex's
// root, Oh My Pi's (its own, or its configuration folder's `agent`), and the
// configuration folder that holds OpenCode's. Each is read only when set to
// an absolute path.
inline constexpr std::string_view folder_variables[]
    = { "CODEX_HOME", "PI_CODING_AGENT_DIR", "PI_CONFIG_DIR", "XDG_CONFIG_HOME" };

// The seven agents in table order, undetected. Reads the environment on every
// call; touches the disk only to see whether OpenCode uses a ".jsonc" file.
[[nodiscard]] std::vector<Agent> agents(const Machine& machine);

// Fills in `binary`, `detected`, `evidence` and `skill_count`.
void detect(const Machine& machine, Agent& agent);

// `agents` with every record passed through `detect`.
[[nodiscard]] std::vector<Agent> detect_agents(const Machine& machine);

// The first agent whose id equals the text exactly, or null.
[[nodiscard]] const Agent* find_agent(std::span<const Agent> agents, std::string_view id);

} // namespace quv::core
