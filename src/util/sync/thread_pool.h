#pragma once

// Threads that run queued tasks in the order they were queued, up to a limit:
// a pool starts a thread when a task comes while none is free, the first
// with the first task, since a thread costs the process at its start and
// again at its end (a short run that never uses a pool pays nothing for it).
// A started thread stays until shutdown. A task either answers through a
// future (`submit`) or reports by itself, for example through a callback it
// carries (`post`).
//
// Not for tasks that must start at once regardless of load: with the limit
// reached and all threads busy, a task waits in the queue.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "util/result/result.h"

namespace quv::util::sync {

class ThreadPool {
public:
    // Starts no thread yet. Fails with "a thread pool needs at least one
    // thread".
    static Result<std::unique_ptr<ThreadPool>> create(std::size_t thread_limit);

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Shuts down (see `shutdown`).
    ~ThreadPool();

    // Queues `task`; its value, or the exception it threw, arrives through the
    // future. Fails with "the thread pool is shut down" once shutdown began,
    // or with "could not start a thread: " and the system's reason when the
    // pool has no thread yet and cannot start one.
    template<typename Task> Result<std::future<std::invoke_result_t<Task&>>> submit(Task task)
    {
        using Value = std::invoke_result_t<Task&>;
        // std::function needs a copyable callable; the packaged task is not.
        auto packaged = std::make_shared<std::packaged_task<Value()>>(std::move(task));
        std::future<Value> future = packaged->get_future();
        if (Status queued = enqueue([packaged] { (*packaged)(); }); !queued)
            return fail(queued.error());
        return future;
    }

    // Queues a task that answers by itself. An exception it lets out is
    // written to standard error and dropped; the thread goes on. Fails as
    // `submit` does.
    Status post(std::function<void()> task);

    // Stops taking tasks, runs every task already queued, and joins the
    // threads. Idempotent. Must not be called from one of the pool's own
    // tasks (the thread would wait for itself). Safe to call from several
    // threads at once; each returns when the threads have ended.
    void shutdown();

    // The threads started so far.
    std::size_t thread_count() const;

private:
    explicit ThreadPool(std::size_t thread_limit)
        : m_limit(thread_limit)
    {
    }

    Status enqueue(std::function<void()> task);
    // Called with `m_mutex` held.
    Status start_thread();
    void run_worker();

    const std::size_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    // Threads waiting for a task.
    std::size_t m_idle = 0;
    std::mutex m_join_mutex;
    std::vector<std::thread> m_threads;
};

} // namespace quv::util::sync
