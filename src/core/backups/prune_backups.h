#pragma once

// Keeps the `backups` folder small: per agent (or, for old names, per file
// name) the 20 newest copies, none older than 30 days.

#include <filesystem>

#include "util/time/time_point.h"

namespace quv::core::transactions {

// Never fails: a missing folder is skipped silently, names that are not
// backup names are left alone, a failed deletion is reported on standard
// error and the pruning goes on.
void prune_backups_at(const std::filesystem::path& state_dir, util::time::TimePoint now);

} // namespace quv::core::transactions
