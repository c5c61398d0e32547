#include "util/sync/thread_pool.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include <fmt/format.h>

namespace quv::util::sync {

Result<std::unique_ptr<ThreadPool>> ThreadPool::create(std::size_t thread_limit)
{
    if (thread_limit == 0)
        return fail("a thread pool needs at least one thread");
    return std::unique_ptr<ThreadPool>(new ThreadPool(thread_limit));
}

std::size_t ThreadPool::thread_count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads.size();
}

Status ThreadPool::start_thread()
{
    // A new thread counts as free from the start, so that a burst of tasks
    // posted before it reaches its first wait does not start one thread each.
    ++m_idle;
    try {
        m_threads.emplace_back([this] { run_worker(); });
    } catch (const std::system_error& error) {
        --m_idle;
        return fail(fmt::format("could not start a thread: {}", error.what()));
    }
    return {};
}

ThreadPool::~ThreadPool()
{
    shutdown();
}

Status ThreadPool::post(std::function<void()> task)
{
    return enqueue([task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& error) {
            fmt::print(stderr, "QUV skills: a background task failed: {}\n", error.what());
        } catch (...) {
            fmt::print(stderr, "QUV skills: a background task failed\n");
        }
    });
}

Status ThreadPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return fail("the thread pool is shut down");
        m_queue.push_back(std::move(task));
        // A thread that cannot start leaves the task to the running ones; a
        // task with none to run it is not taken.
        if (m_queue.size() > m_idle && m_threads.size() < m_limit) {
            if (auto started = start_thread(); !started && m_threads.empty()) {
                m_queue.pop_back();
                return started;
            }
        }
    }
    m_wake.notify_one();
    return {};
}

void ThreadPool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    std::lock_guard<std::mutex> joining(m_join_mutex);
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void ThreadPool::run_worker()
{
    // Counted as free when it was started.
    bool counted = true;
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!counted)
                ++m_idle;
            counted = false;
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            --m_idle;
            if (m_queue.empty())
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}

} // namespace quv::util::sync
