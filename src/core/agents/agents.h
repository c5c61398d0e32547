#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/agents/agent.h"
#include "core/agents/machine.h"

namespace quv::core {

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
