#pragma once

// Whether an agent holds the report skill "quv-report", as the health view
// shows it. This build does not install the report skill itself, so no copy
// is ever the one it would write now: ours read as "outdated", anything else
// in that folder as "foreign".

#include <filesystem>
#include <string>

#include "core/agents/agent.h"

namespace quv::report_skill {

inline constexpr std::string_view installed_marker = "quv.benchmark-result/1 · installed by QUV skills";

// "missing", "outdated" or "foreign"; never fails.
std::string agent_state(const core::Agent& agent, const std::filesystem::path& home);

} // namespace quv::report_skill
