#pragma once

// The sending of measurement: the queued events in signed batches to the
// site's `api/olcum`, or, after the user asked for the shared data to be
// forgotten, the signed deletion request to `api/olcum/sil`, each with the
// back-off kept in `measurement.json`.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reports/locked.h"
#include "reports/transport.h"
#include "util/result/result.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::reports {

inline constexpr std::size_t max_events_per_batch = 100;
inline constexpr std::size_t max_event_batch_bytes = 262'144;
inline constexpr int max_event_batches_per_call = 10;

// Sends what is due at `now`. The caller holds the sender lock; the store
// lock is taken only to read and save the state, never during a request, and
// each answer is applied to the state as it then is: accepted events leave
// the queue by their identity, wherever a forget or a re-queue moved them.
[[nodiscard]] Status post_measurement(
    ReportsLock& reports, const Transport& transport, site::vault::keyed::KeyStore& keys, std::int64_t now);

} // namespace quv::reports
