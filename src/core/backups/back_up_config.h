#pragma once

// The copy of an agent's configuration file kept before each change.

#include <filesystem>
#include <string_view>

#include "core/agents/agent.h"
#include "util/result/result.h"
#include "util/time/time_point.h"

namespace quv::core {

// Writes `bytes` (the file as it was read) unchanged into the `backups`
// folder of the state folder, readable by the owner alone, then prunes the
// folder. Answers the copy's path, or the writer's error (nothing is pruned
// then).
[[nodiscard]] Result<std::filesystem::path> back_up_config(const std::filesystem::path& state_dir,
    const Agent& agent, std::string_view bytes, util::time::TimePoint now);

} // namespace quv::core
