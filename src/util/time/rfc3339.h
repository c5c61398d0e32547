#pragma once

// RFC 3339 time stamps: always written in UTC with "T" and "Z"; read with
// any offset, which is applied.

#include <string>
#include <string_view>

#include "util/result/result.h"
#include "util/time/time_point.h"

namespace quv::util::time {

enum class Fraction {
    Micros, // always six digits: 2026-11-08T15:58:35.116354Z
    Trimmed, // without trailing zeros, none at all when zero: 2026-01-31T09:05:07.25Z
    None, // whole seconds, the fraction cut off: 2026-03-01T09:05:07Z
};

std::string format_rfc3339(TimePoint point, Fraction fraction);

// Reads YYYY-MM-DD, "T" (or "t" or a space), hh:mm:ss, an optional "." and
// one or more digits (beyond microseconds they are cut off), then "Z", "z"
// or an offset ±hh:mm. A leap second (:60) counts as the next second. Fails
// with "premature end of input", "input contains invalid characters",
// "input is out of range" or "trailing input".
Result<TimePoint> parse_rfc3339(std::string_view text);

} // namespace quv::util::time
