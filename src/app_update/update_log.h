#pragma once

// The update log `app-update.log`: one line per event, stamped in UTC to the
// second. Appending never reports a failure; once the log grows past
// 131,072 bytes it is moved aside to `app-update.log.old` and begins anew.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/time/time_point.h"

namespace quv::app_update {

inline constexpr std::uintmax_t log_limit = 131'072;

// "2026-03-01T09:05:07Z": the time rounded to the nearest second, a half
// second up.
[[nodiscard]] std::string log_stamp(util::time::TimePoint now);

void append_log(const std::filesystem::path& log, util::time::TimePoint now, std::string_view message);

} // namespace quv::app_update
