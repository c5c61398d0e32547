#pragma once

// Keeps the `backups` folder small: per agent (or, for old names, per file
// name) the 20 newest copies, none older than 30 days. Copies dated after
// `now` were written while the clock was ahead: they rank after every copy of
// the present, so they never push one out.

#include <filesystem>

#include "util/time/time_point.h"

namespace quv::core::transactions {

// Never fails: a missing folder is skipped silently, names that are not
// backup names are left alone, a failed deletion is reported on standard
// error and the pruning goes on.
// `keep` names the copy just written for the change under way, which is
// never pruned.
void prune_backups_at(const std::filesystem::path& state_dir, util::time::TimePoint now,
    const std::filesystem::path& keep = {});

} // namespace quv::core::transactions
