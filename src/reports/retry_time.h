#pragma once

// The times of the report store: milliseconds since the Unix epoch, and the
// waits between tries of the senders.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "util/time/clock.h"

namespace quv::reports {

// The clock's time in milliseconds since the Unix epoch; 0 before it.
[[nodiscard]] inline std::int64_t epoch_ms(const util::time::Clock& clock)
{
    return std::max<std::int64_t>(util::time::unix_millis(clock.now()), 0);
}

// `now` + `wait`, stopping at the largest time instead of wrapping.
[[nodiscard]] constexpr std::int64_t later_by(std::int64_t now, std::int64_t wait)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(now, wait, &sum))
        return wait > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

// The wait the site asked for with a 429: its Retry-After seconds, or an
// hour when it named none.
[[nodiscard]] constexpr std::int64_t throttle_wait_ms(std::optional<std::uint64_t> retry_after_seconds)
{
    constexpr std::uint64_t max_seconds = 9'223'372'036'854'775;
    if (!retry_after_seconds)
        return 3'600'000;
    return static_cast<std::int64_t>(std::min(*retry_after_seconds, max_seconds) * 1000);
}

// After the `attempts`-th failed try: a minute doubled per try, at most six
// hours.
[[nodiscard]] constexpr std::int64_t backoff_ms(std::uint64_t attempts)
{
    return std::min<std::int64_t>(60'000LL << std::min<std::uint64_t>(attempts, 12), 21'600'000);
}

} // namespace quv::reports
