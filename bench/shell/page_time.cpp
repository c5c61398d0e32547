#include "shell/page_time.h"

#include <cmath>

#include <fmt/format.h>

namespace quv::bench {
namespace {

// The page's clock moves in whole milliseconds: its reading can be up to one
// behind the moment it was taken, and its time origin one more.
constexpr double page_resolution_ms = 2;

} // namespace

double wall_clock_ms(std::chrono::system_clock::time_point moment)
{
    return std::chrono::duration<double, std::milli>(moment.time_since_epoch()).count();
}

bool ClockCheck::agrees() const { return std::abs(page_minus_ours_ms) <= round_trip_ms / 2 + page_resolution_ms; }

std::optional<ClockCheck> require_one_clock(testing::DesktopRun& run, const std::string& window)
{
    const double before = wall_clock_ms();
    const auto page = run.session->execute(std::string("return ") + page_now_script + ";");
    const double after = wall_clock_ms();
    if (!page.is_number())
        return std::nullopt;
    const ClockCheck check { page.get<double>() - (before + after) / 2, after - before };
    if (!check.agrees())
        throw ClocksDisagree(fmt::format("the page's clock in the window {} is {:.1f} ms off ours, read within "
                                         "{:.1f} ms: the page does not stamp on the benchmark's clock, and no "
                                         "figure is printed from two clocks",
            window, check.page_minus_ours_ms, check.round_trip_ms));
    return check;
}

} // namespace quv::bench
