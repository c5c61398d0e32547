#include "util/sync/thread_pool.h"

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/result_assertions.h"

namespace quv::util::sync {
namespace {

TEST(ThreadPool, SubmitAnswersValuesAndExceptionsThroughTheFuture)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pool, ThreadPool::create(2));
    QUV_ASSERT_OK_AND_ASSIGN(auto answer, pool->submit([] { return std::string("done"); }));
    EXPECT_EQ(answer.get(), "done");
    QUV_ASSERT_OK_AND_ASSIGN(
        auto failed, pool->submit([]() -> int { throw std::runtime_error("body failed"); }));
    EXPECT_THROW(failed.get(), std::runtime_error);
    QUV_ASSERT_OK_AND_ASSIGN(auto nothing, pool->submit([] {}));
    nothing.get();
}

TEST(ThreadPool, RunsTasksOnAllThreadsAtOnce)
{
    constexpr std::size_t threads = 4;
    QUV_ASSERT_OK_AND_ASSIGN(auto pool, ThreadPool::create(threads));
    // Each task waits until all have started: this finishes only when every
    // thread runs one task at the same time.
    std::latch all_started(threads);
    std::vector<std::future<void>> futures;
    for (std::size_t i = 0; i < threads; ++i) {
        QUV_ASSERT_OK_AND_ASSIGN(auto future, pool->submit([&] { all_started.arrive_and_wait(); }));
        futures.push_back(std::move(future));
    }
    for (auto& future : futures)
        future.get();
}

// No thread is there before the first task; more come only while tasks wait
// for one, and never past the limit.
TEST(ThreadPool, StartsThreadsAsTasksWaitUpToItsLimit)
{
    constexpr std::size_t limit = 3;
    QUV_ASSERT_OK_AND_ASSIGN(auto pool, ThreadPool::create(limit));
    EXPECT_EQ(pool->thread_count(), 0u);
    QUV_ASSERT_OK_AND_ASSIGN(auto alone, pool->submit([] { return 1; }));
    EXPECT_EQ(alone.get(), 1);
    EXPECT_EQ(pool->thread_count(), 1u);

    // Twice as many tasks as threads, each held until the limit's worth run
    // at once: that needs every thread, and the rest wait for a free one.
    std::latch held(limit);
    std::atomic<int> ran = 0;
    std::vector<std::future<void>> futures;
    for (std::size_t i = 0; i < 2 * limit; ++i) {
        QUV_ASSERT_OK_AND_ASSIGN(auto future, pool->submit([&, i] {
            if (i < limit)
                held.arrive_and_wait();
            ++ran;
        }));
        futures.push_back(std::move(future));
    }
    for (auto& future : futures)
        future.get();
    EXPECT_EQ(ran.load(), int(2 * limit));
    EXPECT_EQ(pool->thread_count(), limit);
}

TEST(ThreadPool, PostedTaskThatThrowsDoesNotStopItsThread)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pool, ThreadPool::create(1));
    QUV_ASSERT_OK(pool->post([] { throw std::runtime_error("lost"); }));
    std::promise<int> reply;
    QUV_ASSERT_OK(pool->post([&] { reply.set_value(42); }));
    EXPECT_EQ(reply.get_future().get(), 42);
}

TEST(ThreadPool, ShutdownRunsWhatIsQueuedThenRefusesNewTasks)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pool, ThreadPool::create(1));
    std::atomic<int> ran = 0;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QUV_ASSERT_OK(pool->post([&, released] {
        released.wait();
        ++ran;
    }));
    for (int i = 0; i < 5; ++i)
        QUV_ASSERT_OK(pool->post([&] { ++ran; }));
    std::thread stopper([&] { pool->shutdown(); });
    // Wait until the shutdown has begun before letting the first task finish.
    while (pool->post([] {}).has_value())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    release.set_value();
    stopper.join();
    EXPECT_EQ(ran.load(), 6);
    QUV_ASSERT_ERROR(pool->post([] {}), "the thread pool is shut down");
    QUV_ASSERT_ERROR(pool->submit([] { return 1; }), "the thread pool is shut down");
    pool->shutdown();
}

// A run that never uses a pool pays no thread for it, at start or at the end.
TEST(ThreadPool, UnusedPoolStartsNoThread)
{
    QUV_ASSERT_OK_AND_ASSIGN(auto pool, ThreadPool::create(4));
    pool->shutdown();
    EXPECT_EQ(pool->thread_count(), 0u);
    QUV_ASSERT_ERROR(pool->post([] {}), "the thread pool is shut down");
}

TEST(ThreadPool, NeedsAtLeastOneThread)
{
    QUV_ASSERT_ERROR(ThreadPool::create(0), "a thread pool needs at least one thread");
}

} // namespace
} // namespace quv::util::sync
