/*
 * Checks a value that is computed on first use and then shared: racing callers get the same
 * object, get answers null before that, and a computation that throws leaves the next caller free
 * to try again.
 */
#include "util/sync/once_value.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quv::util::sync {
namespace {

TEST(OnceValue, ComputesOnceForManyConcurrentCallers)
{
    OnceValue<std::string> shells;
    std::atomic<int> computed = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    std::vector<const std::string*> seen(8);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            // Holds the threads back until all have been created, so that their calls overlap.
            while (!go.load()) { }
            seen[t] = &shells.get_or_init([&] {
                ++computed;
                // Keeps the first computation running long enough for the other callers to arrive
                // during it.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return std::string("/bin/sh");
            });
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(computed.load(), 1);
    for (const std::string* value : seen) {
        // Equal addresses show that callers share one stored object, not equal copies.
        EXPECT_EQ(value, seen.front());
        EXPECT_EQ(*value, "/bin/sh");
    }
}

TEST(OnceValue, GetAnswersNullUntilComputed)
{
    OnceValue<int> value;
    EXPECT_EQ(value.get(), nullptr);
    EXPECT_EQ(value.get_or_init([] { return 7; }), 7);
    ASSERT_NE(value.get(), nullptr);
    EXPECT_EQ(*value.get(), 7);
    // The second function is not used: the stored 7 stays.
    EXPECT_EQ(value.get_or_init([] { return 8; }), 7);
}

TEST(OnceValue, ThrowingComputationLeavesItEmptyForTheNextCaller)
{
    OnceValue<int> value;
    EXPECT_THROW(value.get_or_init([]() -> int { throw std::runtime_error("not yet"); }), std::runtime_error);
    EXPECT_EQ(value.get(), nullptr);
    EXPECT_EQ(value.get_or_init([] { return 3; }), 3);
}

} // namespace
} // namespace quv::util::sync
