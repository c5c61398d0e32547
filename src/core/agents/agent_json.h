#pragma once

#include <nlohmann/json.hpp>

#include "core/agents/agent.h"
#include "util/result/result.h"

namespace quv::core {

// The agent record with its keys in the order the front end expects; fails
// only for a path that is not UTF-8.
[[nodiscard]] Result<nlohmann::ordered_json> to_json(const Agent& agent);

} // namespace quv::core
