#pragma once

#include <string>

#include "core/manager/manager.h"
#include "util/result/result.h"

namespace quv::core::transactions {

// The way out of a recovery conflict: removing the install named in the
// conflict message forgets its record and the pending change and leaves the
// agent's files exactly as they are, since they match neither side of the
// change and may hold the user's own work. False when no conflict concerns
// that record id (the id of the change's record, or of the record a repair
// replaces).
[[nodiscard]] Result<bool> settle_conflict_by_removal(Manager& manager, const std::string& record_id);

} // namespace quv::core::transactions
