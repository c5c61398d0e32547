#pragma once

// Where behaviour depends on the time, the time comes from a Clock handed in
// by the owner, so that tests can set it. Wall time is for time stamps and
// ages kept across runs; steady time is for time-outs and budgets inside one
// run, which must not jump when the user sets the system clock.

#include <atomic>
#include <chrono>

#include "util/time/time_point.h"

namespace quv::util::time {

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    virtual std::chrono::steady_clock::time_point steady_now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    std::chrono::steady_clock::time_point steady_now() const override;
};

// A clock that moves only when told to; safe to read and move from several
// threads. Advancing moves wall and steady time together; setting the wall
// time leaves steady time alone, as a changed system clock would.
class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start);

    TimePoint now() const override;
    std::chrono::steady_clock::time_point steady_now() const override;

    void set(TimePoint point);
    void advance(std::chrono::microseconds step);

private:
    std::atomic<std::int64_t> m_wall_micros;
    std::atomic<std::int64_t> m_steady_micros { 0 };
};

} // namespace quv::util::time
