/*
 * Backs the real clock with the standard library's system and steady clocks, and the manual one
 * with two atomic counts of microseconds that change only through set and advance.
 */
#include "util/time/clock.h"

namespace quv::util::time {

TimePoint SystemClock::now() const
{
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::chrono::steady_clock::time_point SystemClock::steady_now() const
{
    return std::chrono::steady_clock::now();
}

ManualClock::ManualClock(TimePoint start)
    : m_wall_micros(start.time_since_epoch().count())
{
}

TimePoint ManualClock::now() const
{
    return TimePoint(std::chrono::microseconds(m_wall_micros.load()));
}

std::chrono::steady_clock::time_point ManualClock::steady_now() const
{
    // The tick of steady_clock need not be a microsecond, so the count is converted; its epoch is
    // the counter's zero.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::microseconds(m_steady_micros.load())));
}

void ManualClock::set(TimePoint point)
{
    m_wall_micros.store(point.time_since_epoch().count());
}

void ManualClock::advance(std::chrono::microseconds step)
{
    m_wall_micros.fetch_add(step.count());
    m_steady_micros.fetch_add(step.count());
}

} // namespace quv::util::time
