/*
 * Checks the hand-driven clock and the real one. The manual clock keeps wall time and steady time:
 * advancing moves both, while setting changes wall time alone, so intervals measured on steady
 * time survive a jump.
 */
#include "util/time/clock.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quv::util::time {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, MovesOnlyWhenTold)
{
    ManualClock clock(TimePoint { 1000s });
    auto steady_start = clock.steady_now();
    EXPECT_EQ(clock.now(), TimePoint { 1000s });
    clock.advance(1500ms);
    EXPECT_EQ(clock.now(), TimePoint { 1001500ms });
    EXPECT_EQ(clock.steady_now() - steady_start, 1500ms);
}

TEST(ManualClock, SettingWallTimeLeavesSteadyTimeAlone)
{
    ManualClock clock(TimePoint { 1000s });
    auto steady_start = clock.steady_now();
    clock.set(TimePoint { 10s });
    EXPECT_EQ(clock.now(), TimePoint { 10s });
    EXPECT_EQ(clock.steady_now(), steady_start);
}

TEST(ManualClock, AdvancesFromManyThreadsWithoutLosingSteps)
{
    ManualClock clock(TimePoint {});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                clock.advance(1us);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 1000 steps of 1us make 4000us; an update lost between threads would leave
    // less.
    EXPECT_EQ(clock.now(), TimePoint { 4000us });
}

TEST(SystemClock, ReadsTheSystemTime)
{
    SystemClock clock;
    const Clock& as_interface = clock;
    auto before = std::chrono::system_clock::now();
    TimePoint now = as_interface.now();
    auto after = std::chrono::system_clock::now();
    // The clock may cut its reading to whole microseconds, so it can lie slightly below a finer
    // "before". Flooring that bound keeps the comparison fair.
    EXPECT_GE(now, std::chrono::floor<std::chrono::microseconds>(before));
    EXPECT_LE(now, after);
    auto steady = as_interface.steady_now();
    EXPECT_LE(steady, std::chrono::steady_clock::now());
}

} // namespace
} // namespace quv::util::time
