#pragma once

#include <filesystem>
#include <string_view>

#include "core/agents/agent.h"
#include "util/result/result.h"

namespace quv::core {

// The folder a new skill of that name goes to in the agent's skills folder,
// refused when anything of that name is already there (for Codex also in its
// older skills folder), so that an install never covers existing files; an
// empty folder there is named as one (`transactions::empty_folder_text`).
[[nodiscard]] Result<std::filesystem::path> skill_target(const Agent& agent, std::string_view name);

} // namespace quv::core
