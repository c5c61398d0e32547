/*
 * Checks a value guarded by a lock that becomes poisoned when an exception leaves the scope of its
 * holder. lock and try_lock answer either a guard, through which the value is reached, or a
 * LockError; the guard releases the lock when it ends. The tests separate exceptions that poison
 * from those that do not, then cover busy locks, moved guards and competing threads.
 */
#include "util/sync/poisonable.h"

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace quv::util::sync {
namespace {

// Runs `body` with the lock held and swallows what it throws, as a command
// wall would.
template<typename Body> void hold_and_fail(Poisonable<std::vector<int>>& shared, Body body)
{
    try {
        auto guard = shared.lock();
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(guard.has_value());
        body(**guard);
    } catch (const std::runtime_error&) {
    }
}

TEST(Poisonable, HolderThatThrowsPoisonsEveryLaterLock)
{
    Poisonable<std::vector<int>> shared;
    hold_and_fail(shared, [](std::vector<int>& values) {
        values.push_back(1);
        throw std::runtime_error("failed half-way");
    });
    EXPECT_TRUE(shared.is_poisoned());
    // Asking twice shows that a refusal does not clear the poison.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto locked = shared.lock();
        ASSERT_FALSE(locked.has_value());
        EXPECT_EQ(locked.error(), LockError::Poisoned);
    }
    auto tried = shared.try_lock();
    ASSERT_FALSE(tried.has_value());
    EXPECT_EQ(tried.error(), LockError::Poisoned);
}

// The refused lock must be released at once, or the second call would hang.
TEST(Poisonable, PoisonedLockIsReleasedForOtherThreads)
{
    Poisonable<int> shared(0);
    try {
        // Unused by name, but it holds the lock until the throw below unwinds this scope.
        auto guard = shared.lock();
        throw std::runtime_error("fatal");
    } catch (const std::runtime_error&) {
    }
    auto from_other_thread = std::async(std::launch::async, [&] { return shared.lock().has_value(); });
    EXPECT_FALSE(from_other_thread.get());
}

TEST(Poisonable, NormalReleaseAndCaughtExceptionsInsideDoNotPoison)
{
    Poisonable<std::string> shared("a");
    {
        auto guard = shared.lock();
        ASSERT_TRUE(guard.has_value());
        **guard += "b";
        // Thrown and caught while the guard lives on, so no exception is under way when the lock
        // is released.
        try {
            throw std::runtime_error("handled inside");
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_FALSE(shared.is_poisoned());
    auto guard = shared.lock();
    ASSERT_TRUE(guard.has_value());
    EXPECT_EQ(**guard, "ab");
    EXPECT_EQ((*guard)->size(), 2u);
}

// A destructor that runs during unwinding may take and release a lock
// normally; only an exception that began while the lock was held poisons it.
TEST(Poisonable, LockTakenDuringUnrelatedUnwindingStaysHealthy)
{
    Poisonable<int> shared(0);
    struct TouchesOnUnwind {
        Poisonable<int>& shared;
        // Runs while "unrelated" is already unwinding, so the lock is both taken and released with
        // that exception in flight.
        ~TouchesOnUnwind()
        {
            auto guard = shared.lock();
            if (guard)
                ++**guard;
        }
    };
    try {
        TouchesOnUnwind touch { shared };
        throw std::runtime_error("unrelated");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(shared.is_poisoned());
    EXPECT_EQ(**shared.lock(), 1);
}

TEST(Poisonable, TryLockReportsBusyWhileHeld)
{
    Poisonable<int> shared(0);
    auto held = shared.lock();
    ASSERT_TRUE(held.has_value());
    // Asked from another thread, because this one holds the lock.
    auto busy = std::async(std::launch::async, [&] { return shared.try_lock(); }).get();
    ASSERT_FALSE(busy.has_value());
    EXPECT_EQ(busy.error(), LockError::Busy);
}

TEST(Poisonable, MovedGuardKeepsTheLockUntilItsLastOwnerEnds)
{
    Poisonable<int> shared(0);
    {
        auto locked = shared.lock();
        ASSERT_TRUE(locked.has_value());
        // The emptied guard stays inside locked until the block ends; moving from it must not
        // release the lock.
        auto guard = std::move(*locked);
        *guard = 5;
        EXPECT_EQ(
            std::async(std::launch::async, [&] { return shared.try_lock().error(); }).get(), LockError::Busy);
    }
    // Succeeds only because the block above ended the moved guard; the 5 written through it is
    // still there.
    EXPECT_EQ(**shared.try_lock(), 5);
}

TEST(Poisonable, SerialisesWritersAcrossThreads)
{
    Poisonable<long> counter(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // The temporary guard lasts to the end of the statement, so each increment happens
            // wholly under the lock and none is lost: 4 threads times 10,000 gives 40,000.
            for (int i = 0; i < 10'000; ++i)
                ++**counter.lock();
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(**counter.lock(), 40'000);
}

} // namespace
} // namespace quv::util::sync
