#include "util/sync/background_work.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <memory>

#include <gtest/gtest.h>

namespace quv::util::sync {
namespace {

using namespace std::chrono_literals;

// A job that runs until asked to stop, as the start-up jobs and loops do.
void wait_for_stop(const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any changed;
    std::unique_lock lock(mutex);
    changed.wait(lock, stop, [] { return false; });
}

TEST(BackgroundWork, the_owner_ends_every_job_before_it_is_gone)
{
    auto used = std::make_shared<int>(0);
    std::latch started(2);
    {
        BackgroundWork work;
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(work.start([used, &started](const std::stop_token& stop) {
                started.count_down();
                wait_for_stop(stop);
            }));
        started.wait();
    }
    // Both threads have ended and let go of what they captured.
    EXPECT_EQ(used.use_count(), 1);
}

TEST(BackgroundWork, a_job_finishes_the_step_it_is_in)
{
    std::atomic<bool> written = false;
    std::latch writing(1);
    BackgroundWork work;
    ASSERT_TRUE(work.start([&](const std::stop_token& stop) {
        writing.count_down();
        // A write under way when the stop comes: it is finished, not cut off.
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(20ms);
        written = true;
    }));
    writing.wait();
    work.stop_and_join();
    EXPECT_TRUE(written);
}

TEST(BackgroundWork, nothing_starts_once_stopping_and_stopping_again_is_harmless)
{
    BackgroundWork work;
    work.request_stop();
    bool ran = false;
    auto refused = work.start([&](const std::stop_token&) { ran = true; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the background work is stopped");
    work.stop_and_join();
    work.stop_and_join();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quv::util::sync
