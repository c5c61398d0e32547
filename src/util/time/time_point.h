#pragma once

// The program's wall-clock instant: UTC, microsecond precision, the
// finest that its stored time stamps carry.

#include <chrono>
#include <cstdint>

namespace quv::util::time {

using TimePoint = std::chrono::sys_time<std::chrono::microseconds>;

// Milliseconds since 1970-01-01T00:00:00Z, rounded down (negative before).
inline std::int64_t unix_millis(TimePoint point)
{
    return std::chrono::floor<std::chrono::milliseconds>(point).time_since_epoch().count();
}

inline TimePoint from_unix_millis(std::int64_t millis)
{
    return TimePoint(std::chrono::milliseconds(millis));
}

} // namespace quv::util::time
