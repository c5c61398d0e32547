#pragma once

// The wall clock as the site stamps what it creates: topics, comments, chat
// lines, tickets and messages carry the time they were made, in the form
// each of the site's answers writes times. A test that keeps what the site
// answers holds the clock at one moment, so that the answers stay the same
// from run to run; a window test sets it running from the instant the page's
// clock starts at (QUV_TEST_CLOCK), so that the page and the site agree on
// what "now", "today" and "this week" are.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace quv::fakes::site_clock {

namespace detail {
// Milliseconds since the epoch the clock stands at; 0 while it runs.
inline std::atomic<std::int64_t> held { 0 };
// Milliseconds the running clock is ahead of the wall clock.
inline std::atomic<std::int64_t> shift { 0 };

inline std::int64_t wall_milliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace detail

// Stops the clock at `milliseconds` since the epoch; 0 lets it run again.
inline void hold_at(std::int64_t milliseconds)
{
    detail::held = milliseconds;
}

// Sets the running clock to `milliseconds` since the epoch, from where it
// runs on; `follow_the_wall_clock` undoes it.
inline void run_from(std::int64_t milliseconds)
{
    detail::shift = milliseconds - detail::wall_milliseconds();
}

inline void follow_the_wall_clock()
{
    detail::shift = 0;
}

inline std::int64_t milliseconds()
{
    if (auto held = detail::held.load())
        return held;
    return detail::wall_milliseconds() + detail::shift.load();
}

inline std::int64_t seconds()
{
    return milliseconds() / 1000;
}

inline constexpr std::int64_t hour_ms = 3'600'000;
inline constexpr std::int64_t day_ms = 24 * hour_ms;

// `at` (milliseconds since the epoch) in UTC as strftime writes `format`.
inline std::string utc_text(std::int64_t at, const char* format)
{
    std::time_t seconds = static_cast<std::time_t>(at / 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// `at` in RFC 3339 in UTC, to the second: "2026-12-15T03:50:00Z".
inline std::string text_at(std::int64_t at)
{
    return utc_text(at, "%Y-%m-%dT%H:%M:%SZ");
}

// Now, as text_at writes it.
inline std::string text()
{
    return text_at(milliseconds());
}

// The day of `at` in UTC, as the site dates topics and comments: "2026-12-12".
inline std::string day_at(std::int64_t at)
{
    return utc_text(at, "%Y-%m-%d");
}

// A time the site wrote as text ("2026-12-12" or "2026-12-15T03:50:00Z")
// in milliseconds since the epoch; none when it reads as neither.
inline std::optional<std::int64_t> milliseconds_of(const std::string& text)
{
    std::tm utc {};
    int read = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
        &utc.tm_hour, &utc.tm_min, &utc.tm_sec);
    if (read != 3 && read != 6)
        return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&utc)) * 1000;
}

} // namespace quv::fakes::site_clock
