#pragma once

#include <optional>

#include "core/manager/manager.h"
#include "util/sync/poisonable.h"

namespace quv::core {

// The one long-lived install manager, empty until `overview` first loads it.
using Workspace = util::sync::Poisonable<std::optional<Manager>>;

} // namespace quv::core
