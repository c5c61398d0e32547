#pragma once

#include "core/agents/agent.h"
#include "core/store/store.h"
#include "util/result/result.h"

namespace quv::core {

// A record may only name a folder in its agent's skills folder (for Codex
// also the older `skills` folder in its root) or its agent's configuration
// file, so that a damaged or forged record never moves other files.
[[nodiscard]] Status check_record_paths(const Installed& record, const Agent& agent);

} // namespace quv::core
