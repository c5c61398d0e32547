#pragma once

// The page's time as a window benchmark reads it, and the check that it
// runs on this process's clock.
//
// A benchmark that stamps a moment in the page and compares it with a moment
// of its own needs the two on one clock. The page's `Date` is not that clock
// in a window the benchmark drives: the window tests' page clock
// (QUV_TEST_CLOCK, which DesktopRun sets to a fixed day) replaces `Date` and
// starts it on that day. The page's time origin plus its monotonic time
// since is left alone by it, and is the machine's wall clock as this process
// reads it (CLOCK_REALTIME), to the page's resolution of a millisecond.
//
// So the stamps are taken with `page_now_script`, and `require_one_clock`
// reads it across a script call: a page whose clock lies outside the time
// that call took, widened by that resolution, runs on another clock, and its
// figures mean nothing. The benchmark stops there instead of printing them.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "e2e/desktop_run.h"

namespace quv::bench {

// A script expression: the page's now in milliseconds since the epoch.
inline constexpr const char* page_now_script = "(performance.timeOrigin + performance.now())";

// Milliseconds since the epoch on this process's wall clock, now or at `moment`.
double wall_clock_ms(std::chrono::system_clock::time_point moment = std::chrono::system_clock::now());

// The page's clock less this process's, in milliseconds, read across one
// script call that took `round_trip_ms`.
struct ClockCheck {
    double page_minus_ours_ms { 0 };
    double round_trip_ms { 0 };

    // Whether the page's reading fell within the call, give or take the
    // page's resolution.
    bool agrees() const;
};

// The page's clocks disagree with ours; the benchmark stops on it.
struct ClocksDisagree : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the page's clock against ours; none when the page gave no time (its
// driver stopped answering). Throws ClocksDisagree, naming `window` and both
// figures, when the two disagree.
std::optional<ClockCheck> require_one_clock(testing::DesktopRun& run, const std::string& window);

} // namespace quv::bench
