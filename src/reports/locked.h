#pragma once

// The two locks around the report store. The store lock guards its files and
// is held only for reading and writing them, never across a network call.
// The sender lock keeps the two senders, the upload and the measurement loop,
// from overlapping, so that requests go one at a time and the install
// registers once; the upload waits for it, the loop only tries it.

#include <mutex>

#include "reports/reports.h"
#include "util/result/result.h"
#include "util/sync/poisonable.h"

namespace quv::reports {

using ReportsLock = util::sync::Poisonable<Reports>;
using SenderLock = std::mutex;

// The store, waiting for its lock; "Could not access reports." once a holder
// broke it.
[[nodiscard]] inline Result<ReportsLock::Guard> lock_store(ReportsLock& reports)
{
    auto guard = reports.lock();
    if (!guard)
        return fail(std::string(reports_broken_text));
    return std::move(*guard);
}

} // namespace quv::reports
